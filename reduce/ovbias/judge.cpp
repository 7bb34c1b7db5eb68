// Grading of each gate's overscan profile into one of four methods.
#include <reduce/ovbias.h>

#include <mosaic/reduced.h>
#include <pgc/byteorder.h>
#include <pgc/pgc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace reduce::ovbias {

namespace {

// Method 4: the sky level of each of the gate's rows (its pixels below 32000).
void row_sky(const std::uint16_t* b, int n, int rowoff, int coloff, float* r) {
  std::vector<short> kept(kAmpData);
  std::vector<int> hist(32767);
  for (int i = 0; i < n; ++i) {
    const std::uint16_t* row = b + static_cast<std::size_t>(rowoff + i) * kCcdCols + coloff;
    int k = 0;
    for (int j = 0; j < kAmpData; ++j) {
      int v = static_cast<std::uint16_t>(pgc::reversed(row[j]) ^ 0x8000u);
      if (v < 32000) kept[static_cast<std::size_t>(k++)] = static_cast<short>(v);
    }
    // A row without such pixels gets the empty histogram's defined level.
    float peak, sigm;
    pgc::white_black_1(kept.data(), k, 1, &peak, &sigm, hist.data());
    r[i] = peak;
  }
}

// Median of the 20 lowest values of v.
int low20(const float* v, int n) {
  std::vector<float> c(v, v + n);
  int k = std::min(n, 20);
  std::partial_sort(c.begin(), c.begin() + k, c.end());
  return xmedian(c.data(), k);
}

}  // namespace

char judge(float* yd, float* zd, int n, int rowoff, int coloff, int argc, int selector, int gate,
           const std::uint16_t* b) {
  if (selector != gate) {
    std::vector<float> w(static_cast<std::size_t>(n));
    xmed2_all(yd, n, 999, w.data());
    float level = (w[512] + w[1024] + w[1536]) / 3.0f;
    if (selector == 6) std::fill(zd, zd + n, level);
    // Wide sums: a wild overscan must not wrap them back to a small value.
    long long s1 = 0, s2 = 0;
    for (int i = 99; i <= n - 100; ++i) {
      long long d = std::llabs(static_cast<long long>(yd[i] - zd[i]));
      long long e = std::llabs(static_cast<long long>(zd[i] - w[static_cast<std::size_t>(i)]));
      if (d > 2) s1 += (d - 2) * (d - 2);
      if (e > 1) s2 += (e - 1) * (e - 1);
    }
    if (argc > 3) std::printf(" %lld_%lld ", s1, s2);
    std::copy(zd, zd + n, yd);
    if (s1 == 0) return '1';
    if (s2 <= 1) return '2';
    // The 999-row profile moves by at most 1 from row to row: every squared
    // step is then 1 exactly where the step is not 0.
    bool smooth = true;
    for (int i = 0; i + 1 < n && smooth; ++i) {
      float step = w[static_cast<std::size_t>(i) + 1] - w[static_cast<std::size_t>(i)];
      smooth = step >= -1 && step <= 1;
    }
    if (smooth || selector == 5 || selector == 6) return '3';
  }
  std::vector<float> r(static_cast<std::size_t>(n));
  row_sky(b, n, rowoff, coloff, r.data());
  xmed2_all(r.data(), n, 9, zd);
  int off = low20(yd, n) - low20(zd, n);
  for (int i = 0; i < n; ++i) yd[i] = zd[i] + static_cast<float>(off);
  return '4';
}

void grade(Ovbias& st) {
  float* yd[4] = {st.yd1.data(), st.yd2.data(), st.yd1.data() + kHalf, st.yd2.data() + kHalf};
  float* zd[4] = {st.zd1.data(), st.zd2.data(), st.zd1.data() + kHalf, st.zd2.data() + kHalf};
  static const int rowoff[4] = {0, 0, kHalf, kHalf};
  static const int coloff[4] = {0, kAmpData, 0, kAmpData};
  for (int g = 0; g < 4; ++g)
    st.osmark[static_cast<std::size_t>(g)] =
        judge(yd[g], zd[g], kHalf, rowoff[g], coloff[g], st.argc, st.selector, g + 1, st.values());
  // Early nights: each profile half falls off from the CCD's outer edge toward its centre.
  if (!mosaic::later_night(st.night)) {
    for (int g = 0; g < 4; ++g)
      if (st.selector != g + 1) adjustslope(yd[g], kHalf, g < 2 ? 1 : 0);
  }
  // The method marks in columns 27 to 30 of the INSTRUME card.
  std::copy(st.osmark.begin(), st.osmark.end(), mosaic::card(st.head, mosaic::red::kInstrume) + 26);
  for (char c : st.osmark) std::printf("%c", c);
}

}  // namespace reduce::ovbias
