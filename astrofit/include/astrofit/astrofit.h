// State and steps of the astrometric calibration program.
#pragma once

#include <array>
#include <cstring>
#include <memory>
#include <cstdio>
#include <istream>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include <astro/catalog.h>
#include <astro/sky.h>
#include <astro/transforms.h>
#include <mosaic/cards.h>
#include <mosaic/files.h>
#include <mosaic/frame.h>
#include <mosaic/names.h>
#include <mosaic/numbers.h>
#include <mosaic/sources.h>
#include <pgc/byteorder.h>

namespace astrofit {

inline constexpr int MAXSTAR = 29000;  // room of both star lists
inline constexpr int MAXMAP = 28999;   // catalogue stars counted at most

// Camera types (Frame::iturn), from the frame's size and its INSTRUME card.
inline constexpr int kTypeMosaic = 8;  // the mosaic's CCDs, 0.45 arcsec a pixel
inline constexpr int kType6 = 6;       // "6" or "7" in INSTRUME, 1.36 arcsec a pixel
inline constexpr int kType5 = 5;       // the others, 1.7 arcsec a pixel: "5",
inline constexpr int kType4 = 4;       // "4",
inline constexpr int kTypeOther = 0;   // or none of these
// Types up to 5 image the sky turned by 180 degrees: their star lists are turned back.
inline bool turned(int iturn) { return iturn <= kType5; }

// What the run does with the plate constants (Job::itype).
inline constexpr int kNewFrame = 0;    // none stored: searched for
inline constexpr int kCalibrated = 1;  // stored and no mode given: left alone
inline constexpr int kRefit = 2;       // stored and a mode given: refitted from them

// Usage banners of the two builds.
extern const char kUsage[];
extern const char kUsage0[];

// Where the two builds of the calibration differ; everything else is shared. The defaults are
// astrofit's; astrofit0 runs with second_build().
struct Build {
  const char* name = "astrofit";   // the program's name, that its refusals of arguments start with
  const char* usage = kUsage;      // banner printed without arguments
  bool mosaic_default = false;     // no mode argument: mosaic pointing mode, zero offsets
  bool night_rule = true;          // CCD 4's narrow catalogue window on early nights
  bool copy_config = true;         // extractor files copied over copies already present
  bool short_search = false;       // three attempts at 55 pixels, no offset grid, no forced fit
  int nshift = 30;                 // stars per list in the search, the auto shift and match plot
  int min_search = 5;              // fewest stars of a search fit (the final fit needs 10)
  double reject = 1.0;             // rejection threshold of the fit, arcsec
  bool graded_marks = false;       // match plot: larger markers for brighter stars
  bool star_list = false;          // the final fit's stars written to "wcs.coo"
  bool shift_adds_offsets = true;  // shift file: command-line offsets plus the shift found
  int width_floor = 200;           // widths accepted above this on a mosaic frame (0.01 pixel)
  int width_ceiling = 1199;        // and at most this, on every frame
  const char* sky_line = "sky:%8.2lf  seeing:%6.2lf   ";  // printed sky level and seeing
};

// astrofit0's choices.
inline Build second_build() {
  Build b;
  b.name = "astrofit0";
  b.usage = kUsage0;
  b.mosaic_default = true;
  b.night_rule = false;
  b.copy_config = false;
  b.short_search = true;
  b.nshift = 99;
  b.min_search = 6;
  b.reject = 5.0;
  b.graded_marks = true;
  b.star_list = true;
  b.shift_adds_offsets = false;
  b.width_floor = 100;
  b.width_ceiling = 998;
  b.sky_line = "SKY:%9.2lf  seeing:%6.2lf   ";
  return b;
}

// Ends the run with a message: on standard error, or on standard output where
// it belongs to the run's printed report ("fail coording *****").
struct Finish {
  std::string text;
  int status = 1;          // the program's exit status
  bool on_stdout = false;  // the message goes to standard output
};

// A failure that the run's report on standard output tells.
inline Finish report_end(std::string text) { return Finish{std::move(text), 1, true}; }

// What the second argument asks of the run, from its first character.
enum class Mode {
  plot,     // the match plot at every match: any other character (astrofit's default)
  no_plot,  // '!': no match plot
  mosaic,   // '%': a mosaic CCD file, pointed from RA-OBS and DEC-OBS; a plot only when forced
};
inline Mode mode_of(char c) {
  return c == '%' ? Mode::mosaic : c == '!' ? Mode::no_plot : Mode::plot;
}

struct Astrofit;
// Draws the match plot of nc CCD stars and nk predicted catalogue stars.
using MatchPlot = void (*)(const Astrofit& s, int nc, int nk);
// Why the match plot's window cannot open, or "" when it can.
using PlotDisplay = std::string (*)();

// The command line: written by run() alone, before the steps.
struct Job {
  std::string f1;  // file name from the command line, ".fit" appended when it has no extension
  Mode pgmark = Mode::plot;  // what the second argument asks
  float dra = 0, dde = 0;  // '%' mode offsets from the command line, arcmin (RA as an angle of RA)
  int ipic = 0;            // 1: match plot forced in '%' mode
  int iac = 0;             // argument count, program name included
  int itype = kNewFrame;   // kNewFrame, kCalibrated or kRefit
  int idate = 0;           // 1 for a later night (mosaic::later_night of the file's night number)
};

// The frame: its header and image, the values taken from them and the results written into it.
// Written by the steps that read it (readhead, readimage, getpar) and those that put the results
// (centre, sky_seeing, the cards, rewrite_head); the star lists and the search only read it.
struct Frame {
  std::array<char, mosaic::kHeadBytes> head{};  // the 72 header cards, as the run rewrites them
  mosaic::Frame file;      // the file's frame: its image, n values per row, as the file holds it
  std::vector<float> map;  // or an image of the tests', n values per row, host order
  int n = 0, n2 = 0;       // NAXIS1 and NAXIS2
  double sky = 0, seeing = 0;  // sky level (ADU) and seeing (arcsec)
  int iy = 0, im = 0, id = 0;  // observation date
  double ut = 0;               // universal time of mid-exposure, hours
  double s0 = 0;               // local sidereal time of mid-exposure, hours (not reduced)
  double epoch = 0;            // header EPOCH, later the date epoch of the cards
  double a_c = 0, d_c = 0;     // pointing, later frame centre: RA hours, Dec degrees (J2000)
  int iturn = kTypeOther;      // camera type: kTypeMosaic, kType6, kType5, kType4, kTypeOther
  double w_de = 0;             // catalogue field width, arcmin
  double sphi = 0, cphi = 0;   // sine and cosine of the site latitude
};

// The CCD star list, from the source extractor: written by getstar (take_sources).
struct CcdStars {
  std::vector<double> starx, stary;  // pixel positions, counted from 1
  std::vector<double> starv;         // extractor magnitudes
  int nstar = 0;                     // stars in the list
};

// A list whose resize leaves the values unset: the catalogue's room is far larger than
// what a sparse field's window fills.
template <class T>
using Unset = std::vector<T, mosaic::ImageAlloc<T>>;

// The catalogue star list of the window last read: written by load_catalog, which the
// search calls.
struct CatalogStars {
  Unset<double> aa, dd;         // RA hours and Dec degrees at the date of the frame
  Unset<int16_t> ee;            // magnitude as stored, millimagnitudes
  Unset<int16_t> pr2, pd2;      // proper motions as stored
  Unset<int32_t> uno;           // catalogue number: zone x 1000000 + record
  int nstarmap = 0;             // stars in the list
  astro::CatWindow win;         // window of the last catalogue read
  Unset<int32_t> starmapindex;  // zone index, read once
};

// The search and the plate fit: written by main_job and the steps it calls (shift_c, kgsc).
struct Fit {
  std::array<double, 8> a8{};   // plate constants A81 to A86, tangent point A87, A88 (radians)
  std::array<double, 6> b8{};   // inverse of A81 to A86
  double rms = 0;               // match radius in pixels on entry to kgsc, fit RMS (arcsec) after
  int match = 0;                // stars of the last fit, 0 for none
  int nfit = 0;                 // stars of the fitted list, used and rejected
  bool every_residual = false;  // tests: every residual worked out again in every pass of the fit
  double oldac = 0, olddc = 0;  // base tangent point of the search, radians
  double window_ra = 0;         // centre of the search's catalogue window: RA hours (J2000)
  double window_dec = 0;        // and Dec degrees
  char pgread = 0;              // 1 once the pointing offset file has been read in this run
  int ccdno = 0;                // mosaic CCD number 1 to 4 in '%' mode, 0 otherwise
  float a35 = 0, b35 = 0;       // offsets of the trial grid, arcmin
  std::vector<double> xx, yy, vv;  // CCD stars taken into a match, then the fitted list
  std::vector<signed char> xyw;    // per CCD star: 1 paired and used, -1 rejected, 0 unpaired
  std::vector<double> gr, gd;      // catalogue position paired with each CCD star (h, deg)
  std::vector<double> wa, wd;      // predicted pixel position of each catalogue star
  std::vector<double> xy, xixn;    // pixel and standard coordinates of the fitted list, in pairs
  std::vector<int16_t> zz;         // residuals of the used stars, 0.1 arcsec
};

// The calibration's state: where the build differs, what the program sets up, and the
// groups above. A step reads the state through a const Astrofit& and writes only the group
// it is handed (getpar(s, s.frame)): the compiler holds each step to its own group.
struct Astrofit {
  Build build;                    // where this build differs from the second one
  std::string catdir;             // catalogue folder
  std::string confdir;            // extractor configuration folder
  MatchPlot plot = nullptr;       // the match plot; the programs set it, tests run without one
  PlotDisplay display = nullptr;  // asked once before a run that plots; the programs set it

  Job job;               // the command line
  Frame frame;           // the frame: header, image and the values taken from them
  CcdStars ccd;          // the CCD star list
  CatalogStars catalog;  // the catalogue star list
  Fit fit;               // the search and the plate fit
};

// Steps: each reads s and writes only the group after it.
void readhead(const Astrofit& s, Frame& frame, mosaic::InFile& f);
void getpar(const Astrofit& s, Frame& frame);
void readimage(const Astrofit& s, Frame& frame);
void getstar(const Astrofit& s, CcdStars& ccd, int& count);
using Source = mosaic::Source;
// The extractor's sources into the list: limits, order, turn.
void take_sources(const Astrofit& s, CcdStars& ccd, const std::vector<Source>& src);
// fgsc into the lists.
void load_catalog(const Astrofit& s, CatalogStars& catalog, double ra, double dec, double w);
astro::Horizon horizon(const Astrofit& s);
double exposure(const Astrofit& s);
// Epoch of the observation date in years, to a tenth (the cards' date epoch).
double date_epoch(const Astrofit& s);
// The search and the final fit: the catalogue window moves with the search.
void main_job(const Astrofit& s, CatalogStars& catalog, Fit& fit);
int kgsc(const Astrofit& s, Fit& fit, int nmax);
void shift_c(const Astrofit& s, Fit& fit);
// Writes the stars of the final fit into "wcs.coo"; false when it could not be written.
bool write_starlist(const Astrofit& s, const std::string& name = "wcs.coo");
// Median of the auto shift's pair offsets (mosaic::median, as the overscan levels).
double xmedian(const double* v, int count);
// Inverse plate constants b8 of a8; false when they cannot be inverted.
bool invert(Fit& fit);
// Predicted pixel positions of the first nk catalogue stars.
void predict(const Astrofit& s, int nk, double* px, double* py);
// The match plot on the X-window device (astrofit's MatchPlot).
void match_plot(const Astrofit& s, int nc, int nk);
// Sky position (J2000: RA hours, Dec degrees) of pixel (x, y) of the plate, in
// the plate's own pixels (the turned list for types up to 5).
void plate_sky(const Astrofit& s, double x, double y, double* ra, double* dec);
// The frame's centre pixel in the three forms the outputs are made of: the
// reference pixel (n / 2, n2 / 2), or ((n + 1) / 2, (n2 + 1) / 2) for the turned
// types up to 5, whose turn keeps it in place; its whole part, where the fit
// moves the tangent point; and (n / 2, n2 / 2) in whole pixels for every type,
// the frame centre that the centre texts and the values beside them describe.
// They differ by half a pixel, or one for a turned type of odd size.
struct CentrePixel {
  double ref_x, ref_y;   // reference pixel (CRPIX1, CRPIX2)
  int fit_x, fit_y;      // its whole part: the tangent point (A87, A88) after the fit
  int frame_x, frame_y;  // frame centre of the texts (a_c, d_c)
};
CentrePixel centre_pixel(const Astrofit& s);
// Why the X display of the match plot does not open, "" when it does
// (astrofit's PlotDisplay).
std::string match_plot_display();
// Whether the run draws the match plot at every match: in plot mode, or forced
// in mosaic mode.
inline bool plots(const Astrofit& s) {
  return s.plot && (s.job.pgmark == Mode::plot || s.job.ipic == 1);
}
void centre(const Astrofit& s, Frame& frame);
void sky_seeing(const Astrofit& s, Frame& frame);
void blank_cards(const Astrofit& s, Frame& frame);
void put_a8(const Astrofit& s, Frame& frame);
void put_xmass(const Astrofit& s, Frame& frame);
void put_moon(const Astrofit& s, Frame& frame);
void put_ds9(const Astrofit& s, Frame& frame);
// Pointing offsets in arcminutes, within what "shift.tav" holds ("%6.1lf").
inline constexpr mosaic::Quantity kShift{-999.9, 999.9};
bool read_shift(double& dra, double& dde);
bool write_shift(double ra, double de);
void rewrite_head(const Astrofit& s, Frame& frame);

// The whole run; returns the exit status.
int run(Astrofit& s, int argc, char** argv);

}  // namespace astrofit
