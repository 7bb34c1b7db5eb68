// Sky level and seeing of the frame.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include <pgc/pgc.h>

#include "astrofit/astrofit.h"

namespace astrofit {

// Integer part of a value, held within the range of int (NaN gives 0): the
// conversion of a larger value would be undefined.
static int to_int(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

// Pixels c0 .. c0 + w - 1 of row r, in host order, NaN for those off the image.
static void row_piece(const Astrofit& s, int r, int c0, int w, float* out) {
  std::fill(out, out + w, std::numeric_limits<float>::quiet_NaN());
  const int a = std::max(c0, 0), b = std::min(c0 + w, s.frame.n);
  if (r < 0 || r >= s.frame.n2 || a >= b) return;
  const std::size_t first = (size_t)r * s.frame.n + a;
  if (!s.frame.file)
    std::copy_n(s.frame.map.begin() + first, b - a, out + (a - c0));
  else if (!s.frame.file.values(out + (a - c0), first, b - a))
    throw Finish{"astrofit: " + s.job.f1 + ": image cut short while read; file left untouched\n",
                 1};
}

// Peak of the truncated (or halved and truncated) pixels of a 300 x 300 box.
static float box_peak(const Astrofit& s, int row, int col, bool half) {
  std::vector<short> v;
  v.reserve(90000);
  std::array<float, 300> piece;
  for (int r = row - 150; r <= row + 149; ++r) {
    row_piece(s, r, col - 150, 300, piece.data());
    for (float p : piece) {
      if (!std::isfinite(p)) continue;  // off a narrow frame, or no pixel value
      v.push_back((short)to_int(half ? p / 2 : p));
    }
  }
  float peak = 0, sig = 0;
  if (!v.empty()) pgc::white_black(v.data(), 1, (int)v.size(), &peak, &sig);
  return peak;
}

static double measure_sky(const Astrofit& s) {
  if (s.frame.n < 1024) return box_peak(s, s.frame.n / 2, s.frame.n / 2, false);
  float p[4] = {box_peak(s, s.frame.n / 4, s.frame.n / 4, true),
                box_peak(s, s.frame.n / 4, 3 * s.frame.n / 4, true),
                box_peak(s, 3 * s.frame.n / 4, s.frame.n / 4, true),
                box_peak(s, 3 * s.frame.n / 4, 3 * s.frame.n / 4, true)};
  double sum = 0;
  int live = 0;
  for (float q : p) {
    sum += q;
    if (q != 0) ++live;
  }
  // A dead box (peak exactly 0) is left out of the mean.
  return live ? 2 * sum / live : 0;
}

// The pixels about a star (x0, y0) that its two profiles read, read a row at a time: rows
// y0 - half .. y0 + half, over columns x0 - half .. x0 + half within `across` rows of y0 and
// x0 - across .. x0 + across in the others; NaN off the image.
struct Cross {
  static constexpr int kSide = 29;  // 2 * half + 1 at most
  int x0, y0, half;
  std::array<float, kSide * kSide> v;
  Cross(const Astrofit& s, int x0, int y0, bool big) : x0(x0), y0(y0), half(big ? 14 : 7) {
    const int across = big ? 2 : 1;
    for (int r = y0 - half; r <= y0 + half; ++r) {
      const int w = std::abs(r - y0) <= across ? half : across;
      row_piece(s, r, x0 - w, 2 * w + 1, &v[(r - y0 + half) * kSide + (half - w)]);
    }
  }
  float at(int c, int r) const { return v[(r - y0 + half) * kSide + (c - x0 + half)]; }
};

// One profile along x (alongx) or y through the star: coarse slots every
// `step`, filled in by halving, negatives cleared; histat's width of it.
static float profile_width(const Astrofit& s, const Cross& cross, bool alongx, bool big) {
  const int x0 = cross.x0, y0 = cross.y0;
  int half = big ? 14 : 7, across = big ? 2 : 1, step = big ? 4 : 8;
  int prof[113] = {0};
  // The difference is taken in double, the sum kept in single precision.
  auto pixel = [&](int c, int r) -> double {
    float p = cross.at(c, r);
    return std::isfinite(p) ? p : s.frame.sky;  // off the image or without a value: no light
  };
  for (int j = 0; j <= 2 * half; ++j) {
    float sum = 0;
    for (int a = -across; a <= across; ++a)
      sum += alongx ? pixel(x0 - half + j, y0 + a) - s.frame.sky
                    : pixel(x0 + a, y0 - half + j) - s.frame.sky;
    prof[j * step] = to_int(sum);
  }
  for (int d = step / 2; d >= 1; d /= 2)
    for (int k = d; k < 112; k += 2 * d)
      prof[k] = to_int(0.5 + ((double)prof[k - d] + prof[k + d]) / 2.0);
  for (int k = 0; k < 112; ++k)
    if (prof[k] < 0) prof[k] = 0;
  float peak = 0, sig = 0;
  pgc::histat(prof, &peak, &sig, 112);
  return sig;
}

void sky_seeing(const Astrofit& s, Frame& frame) {
  bool big = s.frame.iturn == kTypeMosaic;
  // A piece of a row read from the file costs about what a page of the frame
  // does mapped: past as many pieces as the frame has pages, it is mapped.
  const long long pieces =
      (s.frame.sky == 0 ? 4 * 300 : 0) + (long long)s.ccd.nstar * (big ? 29 : 15);
  if (frame.file && pieces > (long long)(frame.file.count() * 4 / 4096)) frame.file.map();

  if (s.frame.sky == 0) frame.sky = measure_sky(s);

  struct At {
    int y0, x0, i;  // star i's pixel
  };
  std::vector<At> at(s.ccd.nstar);
  for (int i = 0; i < s.ccd.nstar; ++i) {
    int x0 = (int)(s.ccd.starx[i] + 0.5), y0 = (int)(s.ccd.stary[i] + 0.5);
    if (turned(s.frame.iturn)) {
      x0 = s.frame.n - x0;
      y0 = s.frame.n - y0;
    }
    at[i] = {y0, x0, i};
  }
  // Worked out down the frame: the rows about a star are then mostly those
  // about the last one, at hand in memory. The order changes no width.
  std::sort(at.begin(), at.end(),
            [](const At& a, const At& b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.i < b.i; });
  std::vector<short> width(s.ccd.nstar);
  for (const At& a : at) {
    const Cross cross(s, a.x0, a.y0, big);
    float sx = profile_width(s, cross, true, big);
    float sy = profile_width(s, cross, false, big);
    width[a.i] = (short)to_int(0.5 + (sx + sy) / (big ? 8 : 16) * 2.355 * 100);
  }

  int lo = big ? s.build.width_floor : 100;
  int hi = s.build.width_ceiling;
  std::vector<short> kept;
  for (short w : width)
    if (w > lo && w <= hi) kept.push_back(w);
  if ((int)kept.size() < s.ccd.nstar / 4) kept = width;

  double scale = s.frame.iturn == kTypeMosaic ? 0.45 : s.frame.iturn == kType6 ? 1.36 : 1.7;
  frame.seeing = 0;
  if (!kept.empty()) {
    float peak = 0, sig = 0;
    pgc::white_black(kept.data(), 1, (int)kept.size(), &peak, &sig);
    frame.seeing = (float)(0.01 * peak) * scale;
  }
  std::printf(s.build.sky_line, s.frame.sky, s.frame.seeing);
}

}  // namespace astrofit
