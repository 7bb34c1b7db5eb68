// Overscan profiles: per-row medians smoothed by running medians, and the
// small routines the grading and the fix table apply to them.
#include <reduce/ovbias.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace reduce::ovbias {

void sortx1(float* v, int n) {
  int g = 2;
  while (g < n) g *= 2;
  int gap = 3 * g / 4 - 1;
  if (gap > n) gap = n;
  do {
    gap /= 2;
    for (int p = 0; p + gap < n; ++p) {
      float x = v[p + gap];
      int q = p;
      while (q >= 0 && v[q] > x) {
        v[q + gap] = v[q];
        q -= gap;
      }
      v[q + gap] = x;
    }
  } while (gap > 1);
}

namespace {

// Window of position i: start s and length m.
void window(int n, int i, int w, int* s, int* m) {
  int len = std::min({w, 2 * i + 1, 2 * (n - i) - 1});
  if (len < 9) len = 9;
  int st = i - len / 2;
  if (st < 0) st = 0;
  if (st + len > n) st = n - len;
  *s = st;
  *m = len;
}

}  // namespace

int xmed2(const float* v, int n, int i, int w) {
  int s, m;
  window(n, i, w, &s, &m);
  std::vector<float> c(v + s, v + s + m);
  sortx1(c.data(), m);
  return static_cast<int>(c[static_cast<std::size_t>(m / 2)]);
}

void xmed2_all(const float* v, int n, int w, float* out) {
  // Window starts and ends only move forward from one position to the next,
  // so a sorted copy of the window is kept and updated at both ends. The value
  // at the middle position of a sorted window is the same whatever the sort.
  std::vector<float> sorted;
  sorted.reserve(static_cast<std::size_t>(std::max(w, 9)) + 2);
  int s0 = 0, e0 = 0;
  for (int i = 0; i < n; ++i) {
    int s, m;
    window(n, i, w, &s, &m);
    int e = s + m;
    for (int k = s0; k < std::min(s, e0); ++k) {
      auto it = std::lower_bound(sorted.begin(), sorted.end(), v[k]);
      sorted.erase(it);
    }
    for (int k = std::max(e0, s); k < e; ++k)
      sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), v[k]), v[k]);
    s0 = s;
    e0 = e;
    out[i] = static_cast<float>(static_cast<int>(sorted[static_cast<std::size_t>(m / 2)]));
  }
}

void adjustslope(float* v, int n, int flag) {
  if (flag != 0) {
    for (int i = 1; i < n; ++i) v[i] = std::min(v[i], v[i - 1]);
  } else {
    for (int i = n - 2; i >= 0; --i) v[i] = std::min(v[i], v[i + 1]);
  }
}

void insert(float* y, float* z, int i0, int i1) {
  float a = y[i0], b = y[i1];
  float span = static_cast<float>(i1 - i0);
  for (int k = i0 + 1; k < i1; ++k) {
    float t = b - (b - a) * static_cast<float>(i1 - k) / span;
    z[k] = t;
    y[k] = t;
  }
}

void make_profiles(Ovbias& st) {
  overscan_medians_raw(st.values(), st.xd1.data(), st.xd2.data());
  for (int h = 0; h < kCcdRows; h += kHalf) {
    xmed2_all(st.xd1.data() + h, kHalf, 99, st.yd1.data() + h);
    xmed2_all(st.xd2.data() + h, kHalf, 99, st.yd2.data() + h);
    xmed2_all(st.xd1.data() + h, kHalf, 499, st.zd1.data() + h);
    xmed2_all(st.xd2.data() + h, kHalf, 499, st.zd2.data() + h);
  }
}

}  // namespace reduce::ovbias
