// The picture: one tile per CCD, written as a grey GIF.
#include <cstdio>
#include <string>

#include <preview/preview.h>
#include <mosaic/files.h>

#include "mosaicview.h"

namespace mview {

void tile(mosaicview& m, int k) {
  const int x0 = kX0[k - 1], y0 = kY0[k - 1];
  double sum[kCols / 16];
  // The first and last 16 rows stay out: 250 block rows fit the tile.
  for (int r0 = 16; r0 <= 4000; r0 += 16) {
    for (double& s : sum) s = 0;
    for (int r = r0; r < r0 + 16; ++r) {
      const float* row = m.image.data() + static_cast<std::size_t>(r) * kCols;
      for (int bc = 0; bc < kCols / 16; ++bc) {
        double s = 0;
        for (int c = bc * 16; c < bc * 16 + 16; ++c) s += row[c] - m.sky;
        sum[bc] += s;
      }
    }
    unsigned char* out = m.pic.data() + static_cast<std::size_t>(y0 + r0 / 16) * kPicW + x0;
    for (int bc = 0; bc < kCols / 16; ++bc) out[bc] = preview::grey(sum[bc] / 256);
  }
}

bool writepic(const mosaicview& m) {
  std::string gif;
  mosaic::OutFile out;
  if (preview::togif(gif, m.pic.data(), kPicW, kPicH) && out.open("pointcal.gif") &&
      out.write_all(gif.data(), gif.size()) && out.commit())
    return true;
  std::printf("\ncannot write pointcal.gif!\n");
  return false;
}

}  // namespace mview
