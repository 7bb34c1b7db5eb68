// starmap / starmaptav: the UCAC3 finding chart about a centre, in the X
// window or as one GIF or catalogue extract; starmaptav also records the
// chart centre's offset from the header pointing in "shift.tav".
#pragma once

#include <charts/chart.h>
#include <charts/keys.h>
#include <charts/kernels.h>
#include <charts/page.h>
#include <charts/ucac.h>

#include <memory>
#include <string>
#include <vector>

namespace smap {

// The program's state.
struct starmap {
  bool tav = false;               // starmaptav: pointing file in, pointing offset file out
  charts::ChartFrame f;           // centre (rc, dc, J2000), field w_de and the pass's window
  double epoch = 2000.0;          // chart epoch
  double obs_epoch = 2000.0;      // observation epoch (catalogue mode only)
  double xlimag = 18.0;           // magnitude limit
  int igif = 1;                   // 1 display in the X window, 0 one GIF or catalogue and end
  int icat = 1;                   // 1 chart, 0 catalogue mode
  int icall = 0;                  // 1 once the X window is open
  std::string f1;                 // output name (at most 29 characters)
  std::string lab;                // chart title of the pass
  double alph_a = 0, delt_a = 0;  // centre at the chart epoch
  int fi = 0;                     // scale-bar length, arcminutes
  float x0 = 0;                   // left end of the scale bar, chart x
  charts::MagRange range;         // magnitudes drawn in the pass (xm_min, xm_max)
  int gif_count = 0;              // chart GIFs written from the window
  double ra_p = 0, dec_p = 0;     // header pointing from "pointcal.par" (hours, degrees)
  std::string catdir;             // catalogue folder
  std::vector<std::int32_t> starmapindex = std::vector<std::int32_t>(240 * 360);  // zone index
  charts::StarList s{charts::ucac_capacity, true};  // chart star list of the pass
  charts::GreyMap map;                              // grey map shown in the window
  std::unique_ptr<charts::Page> page = std::make_unique<charts::Page>();  // chart page
  charts::PickList picks;  // "starmap.tmp" of the pass
  std::string last_pick;   // pick line shown below the chart
  bool help_done = false;  // help block printed
};

// Command line and prompts: false when the program is to end (message printed).
bool getpar(starmap& p, int argc, char** argv);
// Zone index and, for starmaptav, the pointing file: false when the program is to end.
bool startup(starmap& p);
void banner();
// One chart pass; false when the program is to end.
bool chart_pass(starmap& p);
// Catalogue extract under name with the given header text; false when not written.
bool write_extract(starmap& p, const std::string& name, const std::string& header);
// Chart page under p.f1; false when not written.
bool togif(starmap& p);
// "shift.tav": the chart centre's offset from the header pointing.
std::string shift_line(double rc, double dc, double ra_p, double dec_p);
// Runs the whole program.
int run(int argc, char** argv, bool tav);

}  // namespace smap
