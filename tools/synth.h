// Synthetic skies and mosaic frames with a known truth, for tests, benchmarks and the demo.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace synth {

constexpr double PI = 3.141592653589793;
constexpr double CX = PI / 12;   // radians per hour
constexpr double CY = PI / 180;  // radians per degree

// ---- random numbers: one generator, same stream on every build for a seed ----
class Rng {
 public:
  explicit Rng(uint64_t seed);
  uint64_t next();
  double uniform();  // [0, 1)
  double gauss();    // N(0, 1), Box-Muller
 private:
  uint64_t s_[4];
  bool have_ = false;
  double spare_ = 0;
};
uint64_t mix_seed(uint64_t seed, uint64_t stream);

// ---- catalogue ----
struct Field {
  double ra_h, dec_deg, radius_deg;
  double pm_ra = 0, pm_dec = 0;  // motion every star shares, mas/yr (RA as an angle on the sky)
};
struct Star {
  double ra_h, dec_deg;  // J2000
  double mag;
  int pm_ra, pm_dec;  // 0.1 mas per year, as stored
};

// UCAC3-style zone record as stored: host order, 14 bytes.
struct ZoneRecord {
  int32_t ra_mas;
  int32_t spd_mas;
  int16_t mag_mmag;
  int16_t pm_ra;
  int16_t pm_dec;
};
constexpr int ZONES = 360;
constexpr int RA_BINS = 240;
constexpr size_t RECORD_BYTES = 14;

int zone_of(double dec_deg);  // 1 ... 360
ZoneRecord to_record(const Star& s);
Star from_record(const ZoneRecord& r);
void pack_record(const ZoneRecord& r, unsigned char out[RECORD_BYTES]);
ZoneRecord unpack_record(const unsigned char in[RECORD_BYTES]);

// Stars per square degree from magnitude 10 to 18 unless chosen: a CCD of the mosaic
// (0.26 square degree) then holds about 800 stars brighter than 16, 4000 in all.
constexpr double STAR_DENSITY = 15000;
std::vector<Star> make_stars(const std::vector<Field>& fields, uint64_t seed, bool pm,
                             double density = STAR_DENSITY);
// Writes index, zone files, reddening map and sky.truth into dir; false with a message on failure.
bool write_catalog(const std::string& dir, const std::vector<Field>& fields, uint64_t seed, bool pm,
                   std::string& err, double density = STAR_DENSITY);
// Julian epoch (years) of an ISO date "YYYY-MM-DDThh:mm:ss", UT.
double julian_epoch(const std::string& date);
// The stars moved by their proper motions over the given years from the catalogue epoch.
void carry(std::vector<Star>& stars, double years);
// All stars of the zone files that cover dec_lo ... dec_hi.
bool read_zones(const std::string& dir, double dec_lo, double dec_hi, std::vector<Star>& out,
                std::string& err);

// Reddening map: E(B-V) of the whole sky, so the calibration's extinction is known.
constexpr int REDDEN_BAND_MMAG = 20;
constexpr int REDDEN_CAP_Q = 1602;    // q x 0.357 / 10000 - 0.0372 = 0.020 magnitudes
constexpr double EXTINCTION = 0.085;  // 4 E(B-V) + 0.005
// What the calibration writes instead, where it does not read the map.
extern const char* const EXTINCTION_RULE;
constexpr size_t REDDEN_BYTES = 1071240 + 210 * 804;

// ---- frames ----
constexpr int AMP_ROWS = 2048, AMP_COLS = 2036, AMP_DATA = 2016, OVERSCAN = 20;
constexpr int CCD_ROWS = 4096, CCD_COLS = 4072, CCD_DATA = 4032;
constexpr int RED_ROWS = 4032, RED_COLS = 4096;
constexpr size_t CARD = 80, BLOCK = 2880;
constexpr size_t AMP_PAD = 1024;
constexpr size_t RAW_BYTES_108 =
    3 * BLOCK + 16 * (72 * CARD + size_t(AMP_ROWS) * AMP_COLS * 2 + AMP_PAD);

struct Rendered;
struct FrameOptions {
  std::string catalog, out, variant, date = "2010-12-03T08:00:00";
  double ra_h = 0, dec_deg = 0, err_ra_sec = 0, err_dec_arcsec = 0;
  bool have_ra = false, have_dec = false;
  uint64_t seed = 1;
  double sky = 1000, fwhm = 3.0;
  int cards = 108;
  int ccd = 0;  // ccd and reduced only
  // The bias residual and response of the CCDs in the image (--calib): the calibration frames of
  // "synthsky calib" take out their patterns, the sky level keeps their levels.
  bool calib = false;
  // Draws CCD k in place of the catalogue stars when set (focus frames); its truth lines are
  // appended to FILE.truth.
  std::function<void(int k, Rendered& out)> render;
  std::string truth_extra;
};

// Plate model of one CCD: xi = a[0] x + a[2] y + a[4], eta = a[1] x + a[3] y + a[5] (radians,
// pixels from 1 in the reduced orientation), a[6], a[7] tangent point (radians, J2000).
struct Plate {
  std::array<double, 8> a;
};
Plate true_plate(int ccd, double ra_h, double dec_deg);
void standc(double rc, double dc, double ra, double de, double& xi, double& xn);
void astand(double rc, double dc, double xi, double xn, double& ra, double& de);
void sky_to_pixel(const Plate& p, double ra_h, double dec_deg, double& x, double& y);

// Pre-move placement of amplifier m of CCD k: amplifier row r, column s -> CCD row R, column C.
void place(int k, int m, int r, int s, int& R, int& C);
int move_column(int C);  // where the overscan move puts a pre-move column

// Header cards (80 columns each, no terminator between cards).
using Cards = std::vector<std::string>;
std::string card_num(const char* key, const std::string& value, const char* comment);
std::string card_str(const char* key, const std::string& value, const char* comment);
std::string card_text(const std::string& text);
std::string sexa(double v, bool hours);  // "05:30:10.00" / "+29:59:40.0"
Cards primary_header(const FrameOptions& o, const std::string& name, std::string& header_ra,
                     std::string& header_dec);
Cards ccd_header(const Cards& primary, int k);
Cards reduced_header(const Cards& ccdhead, int night, double sky);
Cards extension_header(int k, int m);
int night_number(const std::string& name);

// One CCD's image (sky, stars, noise; no bias) in the CCD file's orientation:
// 4096 rows of 4032 data columns, value at CCD row rr, data column s.
struct Rendered {
  std::vector<float> img;
  std::vector<std::array<double, 4>> stars;  // x, y, mag, and 1 when inside the image
  std::vector<Star> cat;                     // the same stars' catalogue entries
};
bool render_ccd(const FrameOptions& o, const std::vector<Star>& cat, int k, Rendered& out);
// What CCD k carries with --calib at reduced row r, column c (from 0): the residual the overscan
// leaves of the bias (ADU) and the response, and their means over the CCD.
float ccd_residual(int k, int r, int c);
float ccd_response(int k, int r, int c);
double residual_level(int k);
double response_gain(int k);
// The calibration frames of "synthsky calib": the same less the residual's level, over the gain.
float calib_bias(int k, int r, int c);
float calib_flat(int k, int r, int c);
// One pixel-integrated Gaussian star of total flux (ADU) and FWHM (pixels) at reduced-image
// position x, y (pixels from 1), added into a CCD-orientation image.
void draw_star(std::vector<float>& img, double x, double y, double flux, double fwhm);
// Shot and read noise of CCD k, rounded to whole ADU.
void add_noise(std::vector<float>& img, uint64_t seed, int k);
double bias_level(int k, int m, int r);
// The CCD file's 16-bit values (0 ... 65535, offset not yet applied): data, bias and overscan.
void ccd_values(int k, const std::vector<float>& img, uint64_t seed, std::vector<uint16_t>& out);

extern const char* const USAGE;
int run_sky(int argc, char** argv);
// Bias frame ("bias") and CCD files with shaped overscan strips ("overscan").
int run_overscan(const std::string& kind, int argc, char** argv);
double bias_pattern(int R, int C);
int run_frame(const std::string& kind, int argc, char** argv);
// Writes FILE (raw, ccd or reduced) with its truth and star list from checked options.
int write_frame(const std::string& kind, const FrameOptions& o);
int run_focus(int argc, char** argv);
int run_preview(const std::string& cmd, int argc, char** argv);  // calib, image
int run_uband(int argc, char** argv);
// u-band database (index, zone files), overview picture and uband.truth in dir.
bool write_uband(const std::string& dir, const std::vector<Field>& fields, uint64_t seed,
                 double density, std::string& err);
// Stand-in bitmap fonts "han.24" and "han.48" for the Chinese text.
int run_fonts(int argc, char** argv);

}  // namespace synth
