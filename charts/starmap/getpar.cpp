// Start of a chart: banner, zone index, pointing file, command line or prompts.
#include "starmap.h"

#include <astro/sexagesimal.h>
#include <astro/zonefile.h>
#include <mosaic/pointfile.h>
#include <mosaic/numbers.h>

#include <cmath>
#include <cstdio>

namespace smap {

// Printed by run only when at most one argument is given, the same case in which getpar falls back
// to prompts.
void banner() {
  std::printf("\n\t*********** UCAC3 finding chart ****************\n");
  std::printf("\n\t magnitude range in a single bandpass between V and R");
  std::printf("\n\t Positional errors are about 15 to 20 milli-arcsec");
  std::printf("\n\t nearly all objects,  proper-motion corrected !\n");
  std::printf("\n\t Usage: starmap");
  std::printf("\n\t        starmap ra dec");
  std::printf("\n\t        starmap ra dec field");
  std::printf("\n\t        starmap ra dec field GIFname                    (no display)");
  std::printf("\n\t        starmap ra dec field CATname epoch obs_epoch    (no display)");
  std::printf("\n\t* uselly,epoch=2000., obs_epoch>epoch, do Self_Motion correct\n\n");
}

// run calls this before getpar, so the catalogue folder must be set and the zone index readable
// before any argument or prompt is taken; a missing index prints the setup advice and ends the
// program.
bool startup(starmap& p) {
  // Entries that a short index lacks are 0: those zones are read from their
  // start, to the same chart.
  if (astro::read_index(p.catdir + "/starmapindex2.unf", p.starmapindex,
                        astro::ShortIndex::zero_fill) != astro::IndexRead::ok) {
    std::printf("\n\t starmapindex2.unf not found!");
    std::printf("\n\t Link the catalogue folder into place:");
    std::printf("\n\t     ln -s <UCAC3 folder> %s", p.catdir.c_str());
    std::printf("\n\t When the plotting library is not installed, copy its window");
    std::printf("\n\t server pgxwin_server, its font file grfont.dat and the Chinese");
    std::printf("\n\t font han.24 into place.");
    std::printf("\n\t (You also can produce GIF file without PGPLOT)\n\n");
    return false;
  }
  // Only starmaptav needs the pointing file; the plain chart is ready once the index is read.
  if (!p.tav) return true;
  const auto lines = mosaic::read_point_file();
  if (!lines) {
    std::printf("\npointcal.par not found!\n");
    return false;
  }
  // Each line as far as its end, a carriage return or a zero byte.
  std::string line[2];
  // Exactly two lines are required: one line, three lines or an empty file is refused with the
  // same message.
  bool ok = lines->size() == 2;
  for (std::size_t i = 0; ok && i < 2; ++i) {
    // The explicit length 3 keeps the zero byte among the stop characters, since a plain literal
    // would end at it. When no stop character occurs, find_first_of gives npos and substr keeps
    // the whole line.
    line[i] = (*lines)[i].substr(0, (*lines)[i].find_first_of(std::string("\r\n\0", 3)));
    if (line[i].size() > charts::lab_max) ok = false;
  }
  if (!ok) {
    std::printf("\npointcal.par: two lines of at most 69 characters expected\n");
    return false;
  }
  std::string why;
  // Only the second line is parsed; the first is cut and length-checked but not kept here. On
  // failure the parser's own reason is printed.
  const auto pointing = astro::pointing_line(line[1], &why);
  if (!pointing) {
    std::printf("\n%s\n", why.c_str());
    return false;
  }
  p.ra_p = pointing->ra;
  p.dec_p = pointing->dec;
  return true;
}

namespace {

// Example: a limit of 8 is raised to 10; a field of 300 becomes 240 and one of 5 becomes 10, so
// prompted fields always lie in 10..240 arcmin.
bool prompts(starmap& p) {
  if (!charts::prompt_centre(p.frame, &p.epoch)) return false;
  if (!charts::ask_number("magnitude limited [18.0]\n", "magnitude limit", charts::kMagLimit,
                          &p.xlimag))
    return false;
  if (p.xlimag < 10) p.xlimag = 10;
  std::printf("limited mag: %6.1lf\n", p.xlimag);
  if (!charts::ask_number("Finding chart size, in arcmin.  [30]\n", "field", charts::kField,
                          &p.frame.w_de))
    return false;
  if (p.frame.w_de > 240) p.frame.w_de = 240;
  if (p.frame.w_de < 10) p.frame.w_de = 10;
  // The field is printed truncated, so 30.7 shows as 30.
  std::printf("Field: %d\n\n", static_cast<int>(p.frame.w_de));
  return true;
}

}  // namespace

// na counts the arguments after the program name. With none or one, everything is prompted, so a
// lone argument is ignored.
bool getpar(starmap& p, int argc, char** argv) {
  const int na = argc - 1;
  if (na <= 1) return prompts(p);
  if (!charts::centre_args(argv[1], argv[2], p.frame)) return false;
  if (na >= 3) {
    // Example: "0.5" becomes 30 arcmin, while "5" stays 5.
    if (!charts::number_arg(argv[3], "field", charts::kField, &p.frame.w_de)) return false;
    // a small field is given in degrees; 5 degrees would already be beyond
    // the widest chart, so the rule ends there
    if (p.frame.w_de < 5) p.frame.w_de *= 60;
  }
  // Four arguments: the fourth names the GIF file; igif 0 gives the no-display mode of the usage
  // text.
  if (na == 4) {
    p.igif = 0;
    return charts::name_arg(argv[4], p.f1);
  }
  // Five or more: catalogue mode with name, epoch and an optional obs_epoch; any further arguments
  // are ignored.
  if (na >= 5) {
    p.igif = 0;
    p.icat = 0;
    if (!charts::name_arg(argv[4], p.f1)) return false;
    if (!charts::number_arg(argv[5], "epoch", mosaic::kEpoch, &p.epoch)) return false;
    // Without a sixth argument, obs_epoch keeps its default of 2000.0.
    if (na >= 6 && !charts::number_arg(argv[6], "obs_epoch", mosaic::kEpoch, &p.obs_epoch))
      return false;
  }
  return true;
}

}  // namespace smap
