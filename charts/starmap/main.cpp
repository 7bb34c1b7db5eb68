// starmap and starmaptav: the UCAC3 finding chart (STARMAP_TAV adds the pointing check).
#include <mosaic/files.h>

#include "starmap.h"

int main(int argc, char** argv) {
#ifdef STARMAP_TAV
  return mosaic::finish_report(smap::run(argc, argv, true), "starmaptav");
#else
  return mosaic::finish_report(smap::run(argc, argv, false), "starmap");
#endif
}
