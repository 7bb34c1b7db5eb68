// The program's steps in their order, for the calibration folder in the state.
#include <cstdio>

#include <preview/preview.h>

#include "mosaicview.h"

namespace mview {

int run(mosaicview& m) {
  const Par par = readpar(m);
  switch (par) {
    case Par::ok: break;
    case Par::missing:
    case Par::refused:
      std::fputs("\n\t ****** look whole 4 CCD image ********\n", stdout);
      std::fputs("\n\t must after pointcal\n\n", stdout);
      return par == Par::missing ? 0 : 1;  // the usage banner, or a refused input
    case Par::bad_name:
      std::fputs("\npointcal.par: line 1 is not a reduced CCD file name like e5534.0045_2.fit\n",
                 stdout);
      return 1;
    case Par::no_pointing: std::printf("\n%s\n", m.refusal.c_str()); return 1;
  }
  for (int k = 1; k <= 4; ++k) {
    if (!readccd(m, k)) return 1;
    if (!m.calib || !calibrate(m, k)) preview::level4(m.image.data(), kCols, kCols, kRows, m.sky);
    tile(m, k);
  }
  if (!writepic(m)) return 1;
  return startviewers(m) ? 0 : 1;
}

}  // namespace mview
