// starmap / starmaptav: the UCAC3 finding chart about a centre, in the X
// window or as one GIF or catalogue extract; starmaptav also records the
// chart centre's offset from the header pointing in "shift.tav".
#pragma once

#include <charts/program.h>
#include <charts/ucac.h>

#include <cstdint>
#include <string>
#include <vector>

namespace smap {

// The program's state: the chart programs' common state (centre, field,
// epoch, limit, modes, output name, title, star list, map, page, picks) and:
struct starmap : charts::ChartState {
  bool tav = false;            // starmaptav: pointing file in, pointing offset file out
  double obs_epoch = 2000.0;   // observation epoch (catalogue mode only)
  double ra_p = 0, dec_p = 0;  // header pointing from "pointcal.par" (hours, degrees)
  std::vector<std::int32_t> starmapindex = std::vector<std::int32_t>(240 * 360);  // zone index
  starmap() : ChartState(charts::ucac_capacity, true, 18.0) {}
};

// Zone index and, for starmaptav, the pointing file: false when the program is to end.
bool startup(starmap& p);
void banner();
// Command line and prompts: false when the program is to end (message printed).
bool getpar(starmap& p, int argc, char** argv);
// Catalogue extract under name with the given header text; false when not written.
bool write_extract(starmap& p, const std::string& name, const std::string& header);
// "shift.tav": the chart centre's offset from the header pointing.
std::string shift_line(double rc, double dc, double ra_p, double dec_p);
// Runs the whole program.
int run(int argc, char** argv, bool tav);

}  // namespace smap
