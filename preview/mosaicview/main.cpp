// mosaicview: the whole mosaic of a calibrated frame in one grey picture, then
// the finding chart on the frame's pointing.
#include <cstdio>

#include <preview/preview.h>
#include <settings.h>

#include "mosaicview.h"

int main(int argc, char** argv) {
  mview::mosaicview m;
  m.calib = argc > 1;
  m.calib_dir = settings::CALIB_DIR;
  switch (mview::readpar(m)) {
    case mview::Par::ok: break;
    case mview::Par::missing:
      std::fputs("\n\t ****** look whole 4 CCD image ********\n", stdout);
      std::fputs("\n\t must after pointcal\n\n", stdout);
      return 1;
    case mview::Par::bad_name:
      std::fputs("\npointcal.par: line 1 is not a reduced CCD file name like e5534.0045_2.fit\n",
                 stdout);
      return 1;
    case mview::Par::no_pointing:
      std::fputs("\npointcal.par: line 2 holds no pointing\n", stdout);
      return 1;
  }
  for (int k = 1; k <= 4; ++k) {
    if (!mview::readccd(m, k)) return 1;
    if (!m.calib || !mview::calibrate(m, k))
      preview::level4(m.a.data(), mview::kCols, mview::kCols, mview::kRows, m.sky);
    mview::tile(m, k);
  }
  if (!mview::writepic(m)) return 1;
  return mview::startviewers(m) ? 0 : 1;
}
