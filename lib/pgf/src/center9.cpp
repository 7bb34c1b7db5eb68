// Star centring by a column-by-column walk over the above-threshold pixels.
#include <pgf/pgf.h>

#include <array>
#include <cstdint>

namespace {

constexpr int kSide = 2048;  // columns per row, and the most rows there are
constexpr int kRecords = 200;

struct Record {
  int runsum;
  int16_t ends;  // low end + high end of the run
};

}  // namespace

extern "C" void center9_(const int *ix, const int *iy, int16_t *map, const int *thresh, int *xc,
                         int *yc, int *sum, int *ncol) {
  auto pix = [map](int i, int r) -> int16_t & {
    return map[static_cast<long>(r - 1) * kSide + (i - 1)];
  };
  const int th = *thresh;
  *sum = 0;
  *ncol = 0;
  // No run at all (start pixel below the threshold or off the image):
  // the centre is the start pixel and the image is left as it was.
  *xc = *ix;
  *yc = *iy;
  if (*ix < 1 || *ix > kSide || *iy < 1 || *iy > kSide) return;

  std::array<Record, kRecords> rec{};
  int nc = 0;
  int i = *ix, r = *iy;
  while (i <= kSide && pix(i, r) >= th) {
    int run = pix(i, r);
    pix(i, r) = static_cast<int16_t>(-pix(i, r));
    int lo = r;
    while (lo - 1 >= 1 && pix(i, lo - 1) >= th) {
      --lo;
      run += pix(i, lo);
      pix(i, lo) = static_cast<int16_t>(-pix(i, lo));
    }
    int hi = r;
    while (hi + 1 <= kSide && pix(i, hi + 1) >= th) {
      ++hi;
      run += pix(i, hi);
      pix(i, hi) = static_cast<int16_t>(-pix(i, hi));
    }
    *sum += run;
    if (nc < kRecords) ++nc;
    rec[nc - 1] = {run, static_cast<int16_t>(lo + hi)};

    ++i;
    if (i > kSide) break;
    r = static_cast<int>(0.5 * (lo + hi));
    if (r + 1 <= kSide && pix(i, r + 1) > pix(i, r)) ++r;
  }
  *ncol = nc;
  if (nc == 0) return;

  int best = 1, ends = 0;
  for (int k = 1; k <= nc; ++k) {
    if (rec[k - 1].runsum > rec[best - 1].runsum) best = k;
    ends += rec[k - 1].ends;
  }
  *xc = *ix - 1 + best;
  *yc = ends / 2 / nc;
}
