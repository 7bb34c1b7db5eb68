// What the chart programs share besides the engine: their common state, the
// steps of a chart pass that do not depend on the catalogue, and the reading
// of centre, names and answers.
#pragma once

#include <charts/chart.h>
#include <charts/kernels.h>
#include <charts/keys.h>
#include <charts/page.h>

#include <mosaic/numbers.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace charts {

// State every chart program keeps (the programs add their own members).
struct ChartState {
  ChartFrame frame;       // centre (rc, dc, J2000), field w_de and the pass's window
  double epoch = 2000.0;  // chart epoch
  double xlimag;          // magnitude limit
  int igif = 1;           // 1 display in the X window, 0 one GIF or catalogue and end
  int icat = 1;           // 1 chart, 0 catalogue mode
  int icall = 0;          // 1 once the X window is open
  std::string f1;         // output name (at most 29 characters)
  std::string lab;        // chart title of the pass
  int fi = 0;             // scale-bar length, arcminutes
  float x0 = 0;           // left end of the scale bar, chart x
  MagRange range;         // magnitudes drawn in the pass (xm_min, xm_max)
  int gif_count = 0;      // chart GIFs written from the window
  std::string catdir;     // catalogue folder
  StarList stars;         // chart star list of the pass
  GreyMap map;            // grey map shown in the window
  std::unique_ptr<Page> page = std::make_unique<Page>();  // chart page
  PickList picks;                                         // pick list of the pass
  std::string last_pick;                                  // pick line shown below the chart
  bool help_done = false;                                 // help block printed
  int status = 0;  // exit status: 1 once a file the run needs or was to write failed
  ChartState(std::size_t capacity, bool numbers, double limit)
      : xlimag(limit), stars(capacity, numbers) {}
};

// Ends a chart pass that could not be completed: the run's status becomes 1.
inline bool pass_failed(ChartState& p) {
  p.status = 1;
  return false;
}

// The help block of the display mode, with the program's catalogue and GIF lines.
void print_help(const char* catalog_line, const char* gif_line);

// pass_start: the help block in the first display pass, the centre brought
// into 0..24 h and dc_lo..dc_hi, the previous title and pick line erased and
// the pick list closed, the field kept within w_lo..w_hi, the scale bar and
// the catalogue window.
void pass_start(ChartState& p, const char* catalog_line, const char* gif_line, double dc_lo,
                double dc_hi, double w_lo, double w_hi);

// The no-object message of a pass ("UCAC3" or "UBAND_RX"), with the hint when
// the limit is below full_limit.
void no_objects(const ChartState& p, const char* catalogue, double full_limit);

// pass_show: creates the pick list, opens the window and draws the captions
// in the first display pass, shows the grey map; false when the window
// cannot be opened or the captions' font cannot be read (message printed).
bool pass_show(ChartState& p, const char* pick_list);

// The chart title of the centre precessed to the chart epoch, with the
// magnitude range lo..hi and the field.
std::string chart_title(const ChartState& p, double lo, double hi);

// pass_wait: the title, its printed line, the marks (the cross-hair or the
// small centre cross) and the key loop; true for a new pass.
bool pass_wait(ChartState& p, KeyHost& host, const char* ylabel, bool cross_hair);

// page_end: the page finished with the program's captions and pick-list copy
// and written under p.f1; false (with a message) when not written.
bool page_end(ChartState& p, const char* ylabel, const char* coo, std::size_t coo_line);

// The pick list copied in-process for the page (a failed copy is reported
// and leaves the old copy).
void copy_pick_list(const std::string& from, const std::string& to);

// Chart GIF of the key "G": the pick list copied, the next name, the page
// written by write_page (one not written makes the run's status 1).
template <class WritePage>
void key_gif(ChartState& p, const char* prefix, WritePage write_page) {
  std::string tmp = std::string(prefix) + ".tmp", coo = std::string(prefix) + ".coo";
  copy_pick_list(tmp, coo);
  p.f1 = next_gif_name(prefix, &p.gif_count);
  if (write_page())
    std::printf("\n&&&&& file: %s produced !\n\n", p.f1.c_str());
  else
    p.status = 1;
}

// Ranges of the values a chart takes from its caller (mosaic/numbers.h has the
// centre's and the epochs'): a field in arcminutes, or degrees below the
// program's own bound, brought into the chart's range by the pass; a magnitude
// limit as the title prints magnitudes ("%4.1lf").
inline constexpr mosaic::Quantity kField{0, 21600};
inline constexpr mosaic::Quantity kMagLimit{-99.9, 99.9};

// Command-line centre: ra in hours and dec in degrees, each sexagesimal
// (5:30:00) or decimal (5.5), J2000; ra and dec joined may have at most 79
// characters. Anything else is refused with a message (false).
bool centre_args(const char* ra, const char* dec, ChartFrame& f);
// An output name of at most 29 characters, else refused with a message.
bool name_arg(const char* arg, std::string& out);
// A number argument named name (as the usage names it) of the quantity q;
// refused with a message (false) unless the whole word is one.
bool number_arg(std::string_view arg, const char* name, const mosaic::Quantity& q, double* v);
// The first two prompts: centre (precessed to J2000 from its epoch) and chart
// epoch, echoed as the centre at the chart epoch. The centre line is ra, dec
// and an epoch, separated by blanks or commas, the epoch perhaps in parentheses
// as the programs print it (an empty line, or words holding no number: 0 h,
// 0 degrees; an epoch outside 1950 to 2050, or none, is 2000); an epoch
// answer empty or holding no number keeps 2000, one outside 1950 to 2050
// becomes 2000. A word or answer that starts as a number but is not one whole
// is refused with a message (false), as is a line of more than three words.
bool prompt_centre(ChartFrame& f, double* epoch);
// A number typed at a prompt, named name, of the quantity q; an answer empty
// or holding no number (mosaic::no_number) keeps *v, one that starts as a
// number but is not one of q is refused with a message (false).
bool ask_number(const char* prompt, const char* name, const mosaic::Quantity& q, double* v);

}  // namespace charts
