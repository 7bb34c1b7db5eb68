// Sky level of an input, the turn of a splitter's CCD file, and the levelling.
#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include <mosaic/cards.h>
#include <mosaic/reduced.h>
#include <preview/preview.h>

#include <mosaic/names.h>

#include "thumbgif.h"

namespace thumb {

namespace {

// Smallest of 10000 and four pixels at rows 1000 and 3000, columns 1000 and
// 3000; along a side of 3000 pixels or less, at a quarter and three quarters
// of it instead, so that the samples lie in the image.
bool samples(thumbgif& t) {
  auto at = [](int n, int fixed) { return n > 3000 ? fixed : fixed == 1000 ? n / 4 : 3 * n / 4; };
  float s = 10000;
  for (int r : {1000, 3000}) {
    const float* row = getrows(t, at(t.naxis2, r), 1);
    if (!row) return false;
    for (int c : {3000, 1000}) s = std::min(s, row[at(t.naxis1, c)]);
  }
  t.sky = s;
  return true;
}

// The whole image into image, then turned by 90 degrees: pixel (r, c) goes to row
// naxis1 - 1 - c, column r; the sides are exchanged.
bool turn(thumbgif& t) {
  const std::size_t n1 = t.naxis1, n2 = t.naxis2;
  if (!t.whole) {
    const float* all = getrows(t, 0, t.naxis2);
    if (!all) return false;
    std::swap(t.image, t.rows);
    t.whole = true;
  }
  t.work.resize(n1 * n2);
  constexpr std::size_t tile = 64;  // keeps both sides of the turn in the cache
  for (std::size_t r0 = 0; r0 < n2; r0 += tile)
    for (std::size_t c0 = 0; c0 < n1; c0 += tile)
      for (std::size_t r = r0; r < std::min(r0 + tile, n2); ++r)
        for (std::size_t c = c0; c < std::min(c0 + tile, n1); ++c)
          t.work[(n1 - 1 - c) * n2 + r] = t.image[r * n1 + c];
  std::swap(t.image, t.work);
  std::swap(t.naxis1, t.naxis2);
  return true;
}

// Levelling of the quadrants to sky: on the image in memory at once, or as
// offsets that the shrink subtracts while it reads the rows.
bool level(thumbgif& t, float sky) {
  if (t.whole) {
    preview::level4(t.image.data(), t.naxis1, t.naxis1, t.naxis2, sky);
    return true;
  }
  const int rows = t.naxis2 / 2, cols = t.naxis1 / 2;
  const preview::Window w = preview::window(rows, cols);
  for (int q = 0; q < 4; ++q) {
    const preview::Quadrant p = preview::quadrant(q, t.naxis1, t.naxis2);
    if (rows == 0 || cols == 0) {
      t.levels[q] = 0;
      continue;
    }
    const float* win = getrows(t, p.r0 + w.r, w.rows);
    if (!win) return false;
    t.levels[q] = preview::quadrant_mode(win + p.c0 + w.c, t.naxis1, w.rows, w.cols) - sky;
  }
  return true;
}

}  // namespace

bool skylevel(thumbgif& t) {
  const std::span<const char> h(t.head.data(), kBlock);
  t.levels = {};
  // SKYADU anywhere among the first cards: the value of the card where a reduced
  // CCD file holds it; a card there without a number leaves the sky to the samples.
  const auto sky = mosaic::red::sky_level(h);
  if (mosaic::card_find(h, "SKYADU") > 0 && sky) {
    t.sky = *sky;
  } else if (t.naxis1 == 4072) {
    // A CCD file of the splitter: turned as the reduction turns it, quadrants levelled to 0.
    if (!turn(t)) return false;
    std::fputs("(turn -90 deg.) ", stdout);
    preview::level4(t.image.data(), t.naxis1, t.naxis1, t.naxis2, 0);
    t.sky = 0;
  } else if (!samples(t)) {
    return false;
  }
  if (mosaic::is_reduced(t.f1) && !level(t, t.sky)) return false;
  if (t.kind == flat) {
    t.sky = 0;
    std::fputs("(sup_plat) ", stdout);
  } else if (t.kind == bias) {
    t.sky = 0;
    std::fputs("(sup_bias) ", stdout);
  }
  return true;
}

}  // namespace thumb
