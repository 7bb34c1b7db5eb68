// starmap and starmaptav: the UCAC3 finding chart (STARMAP_TAV adds the pointing check).
#include "starmap.h"

int main(int argc, char** argv) {
#ifdef STARMAP_TAV
  return smap::run(argc, argv, true);
#else
  return smap::run(argc, argv, false);
#endif
}
