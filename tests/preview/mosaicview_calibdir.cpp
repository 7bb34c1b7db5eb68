// mosaicview reading its calibration frames from a folder named on the command
// line, so that the program test brings frames of its own and leaves the
// configured folder alone: mosaicview_calibdir CALIBDIR [calib]
#include "mosaicview.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  mview::mosaicview m;
  m.calib = argc > 2;
  m.calib_dir = argv[1];
  return mview::run(m);
}
