// posoffset: corrects a displayed position by the offsets of the pointing calibration.
#include <cstdio>
#include <cstring>

#include <mosaic/files.h>

#include "posoffset.h"

namespace {

int correct(int argc, char** argv) {
  // With fewer than four arguments the usage goes to standard output and the exit status is 0.
  if (argc < 5) {
    std::printf("\n\t **** adjust RA Dec using pointcal results ****\n\t");
    std::printf("\n\t Usage: posoffset displayRA displayDEC dRA dDEC\n");
    std::printf("\n\t Ex: posoffset 1:00 1:00 -20 30\n");
    std::printf("\n\t Notice: dRA,dDEC come from pointcal, in arcsec both\n\n");
    return 0;
  }
  // Only the two position arguments are checked against maxarg (39 characters), before read_args
  // parses them.
  for (int i = 1; i <= 2; ++i)
    if (std::strlen(argv[i]) > posoffset::maxarg) {
      std::fprintf(stderr, "posoffset: %s is longer than %zu characters\n",
                   i == 1 ? "displayRA" : "displayDEC", posoffset::maxarg);
      return 1;
    }
  posoffset::posoffset p;
  if (!posoffset::read_args(p, argv)) return 1;
  // The order matters: apply corrects p.ra and p.dec, then format writes c1 and c2 from the
  // corrected values.
  posoffset::apply(p);
  posoffset::format(p);
  std::printf("\n\t===> %s %s\n\n", p.c1, p.c2);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return mosaic::finish_report(correct(argc, argv), "posoffset"); }
