// Seeing: width of the star's profiles across the columns and along the rows, each sampled at
// four slots per pixel and handed to the histogram peak finder.
#include <pgc/pgc.h>

#include <cmath>
#include <limits>

#include "focstat.h"

namespace focstat {

namespace {

constexpr int kSlots = 112;  // 29 pixels, four slots each

// Profile of 29 sums of five (value - sky) across (along_rows false) or along the rows,
// spread over slots 0 to 112; false when a sum is not a number that fits an int.
bool profile(const Focstat& s, int x0, int y0, float sky, bool along_rows, int* a) {
  for (int k = 0; k <= 28; ++k) {
    float sum = 0;
    for (int j = -2; j <= 2; ++j)
      sum += along_rows ? value(s, x0 + j, y0 - 14 + k) - sky : value(s, x0 - 14 + k, y0 + j) - sky;
    if (!(sum > -2147483648.0f && sum < 2147483648.0f)) return false;
    a[4 * k] = static_cast<int>(sum);
  }
  for (int k = 2; k <= 110; k += 4)
    a[k] = static_cast<int>(0.5 + (double(a[k - 2]) + a[k + 2]) / 2);
  for (int k = 1; k <= 111; k += 2)
    a[k] = static_cast<int>(0.5 + (double(a[k - 1]) + a[k + 1]) / 2);
  return true;
}

}  // namespace

void see(const Focstat& s, float* seeing, float cx, float cy, float sky) {
  const int x0 = static_cast<int>(cx + 0.5f), y0 = static_cast<int>(cy + 0.5f);
  int a[kSlots + 1];
  float peak, sx, sy;
  if (!profile(s, x0, y0, sky, false, a)) {
    *seeing = std::numeric_limits<float>::quiet_NaN();
    return;
  }
  pgc::histat(a, &peak, &sx, kSlots);
  if (!profile(s, x0, y0, sky, true, a)) {
    *seeing = std::numeric_limits<float>::quiet_NaN();
    return;
  }
  pgc::histat(a, &peak, &sy, kSlots);
  *seeing = (sx + sy) / 8 * 2.355f * kScale;
}

}  // namespace focstat
