// mosaicview: the whole mosaic of a calibrated frame in one grey picture, then
// the finding chart on the frame's pointing.
#include <mosaic/files.h>
#include <settings.h>

#include "mosaicview.h"

int main(int argc, char** argv) {
  mview::mosaicview m;
  m.calib = argc > 1;
  m.calib_dir = settings::CALIB_DIR;
  return mosaic::finish_report(mview::run(m), "mosaicview");
}
