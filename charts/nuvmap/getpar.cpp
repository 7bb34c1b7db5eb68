// Start of the u-band chart: banner, overview picture, command line or prompts.
#include "nuvmap.h"

#include <mosaic/files.h>

#include <cstdio>
#include <cstring>

namespace nuv {

// Printed by run only when there is at most one argument, so it comes before the overview picture
// or the prompts.
void banner() {
  std::printf("\n\t*********** UBAND_RX(shrink) finding chart ****************\n");
  std::printf("\n\t magnitude:  u_mag < 22.5;      field:  120'~~4'\n");
  std::printf("\n\t Display: Num RA DEC u_mod_mag star/galaxy\n");
  std::printf("\n\t Usage: nuvmap");
  std::printf("\n\t        nuvmap !                 (display all nuvmap_star pic.)");
  std::printf("\n\t        nuvmap ra dec");
  std::printf("\n\t        nuvmap ra dec field");
  std::printf("\n\t        nuvmap ra dec field GIFname");
  std::printf("\n\t        nuvmap ra dec field CATname mag_limited");
  std::printf("\n\tNotice:");
  std::printf("\n\t    Here using shrink_data, Max_err differ from origion < 0.02 arcsec\n\n");
}

// Returns spawn_background's result unchanged; run turns false into exit status 1 and does not
// wait for the viewer.
bool overview(const std::string& catdir) {
  return mosaic::spawn_background({"eog", catdir + "/nuvmapall.gif"}, "nuvmap");
}

namespace {

bool prompts(nuvmap& p) {
  if (!charts::prompt_centre(p.frame, &p.epoch)) return false;
  if (!charts::ask_number("magnitude limited [20.0]\n", "magnitude limit", charts::kMagLimit,
                          &p.xlimag))
    return false;
  if (p.xlimag < 15) p.xlimag = 15;
  std::printf("limited mag: %6.1lf\n", p.xlimag);
  if (!charts::ask_number("Finding chart size, in arcmin.  [30]\n", "field", charts::kField,
                          &p.frame.w_de))
    return false;
  if (p.frame.w_de > 120) p.frame.w_de = 120;
  if (p.frame.w_de < 4) p.frame.w_de = 4;
  // The field is printed truncated to whole arcminutes (30.7 shows as 30), while p.frame.w_de
  // keeps the fraction.
  std::printf("Field: %d\n\n", static_cast<int>(p.frame.w_de));
  return true;
}

}  // namespace

// run returns before getpar when exactly one argument is given, so argv[2] exists here whenever na
// is not 0.
bool getpar(nuvmap& p, int argc, char** argv) {
  const int na = argc - 1;
  if (na == 0) return prompts(p);
  if (!charts::centre_args(argv[1], argv[2], p.frame)) return false;
  if (na >= 3) {
    if (!charts::number_arg(argv[3], "field", charts::kField, &p.frame.w_de)) return false;
    // A command-line field below 4 is multiplied by 4 rather than clamped (2 becomes 8, 0.5
    // becomes 2), and no upper bound is applied here.
    if (p.frame.w_de < 4) p.frame.w_de *= 4;
  }
  if (na >= 4) {
    if (!charts::name_arg(argv[4], p.f1)) return false;
    // A fifth argument also sets icat to 0, which makes write_extract write the one extract under
    // this command-line name.
    p.igif = 0;
  }
  if (na >= 5) {
    p.icat = 0;
    if (!charts::number_arg(argv[5], "mag_limited", charts::kMagLimit, &p.xlimag)) return false;
  }
  return true;
}

}  // namespace nuv
