// Local sky: histogram peak of the 300 x 300 box about a position, clipped to the image.
#include <pgc/pgc.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "focstat.h"

namespace focstat {

namespace {

// The value truncated to an integer and kept in 16 bits; one beyond every integer (not a
// number, or past the int range) falls outside the histogram.
short to16(float v) {
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return INT16_MIN;
  return static_cast<short>(static_cast<int>(v));
}

}  // namespace

void getsky(const Focstat& s, int x, int y, float* sky) {
  const int c0 = std::max(0, x - 150), c1 = std::min(kCols - 1, x + 149);
  const int r0 = std::max(0, y - 150), r1 = std::min(kRows - 1, y + 149);
  std::vector<short> map;
  if (c0 <= c1 && r0 <= r1) map.reserve(std::size_t(c1 - c0 + 1) * std::size_t(r1 - r0 + 1));
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) map.push_back(to16(value(s, c, r)));
  float sigm;
  pgc::white_black(map.data(), static_cast<int>(map.size()), 1, sky, &sigm);
}

}  // namespace focstat
