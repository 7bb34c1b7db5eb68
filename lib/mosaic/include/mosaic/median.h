// The median of a short list: the overscan levels of the reductions and the
// auto shift of the calibration take it the same way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace mosaic {

// Median of v[0..n-1], left unchanged: the middle value of the ascending order
// for odd n, the mean of the two middle values for even n, in T's own
// arithmetic ((lo + hi) / 2 of floats stays a float); 0 for n <= 0. Only the
// middle order statistics count, and any sort puts the same values there, so
// ties need no rule of their own.
template <class T>
T median(const T* v, int n) {
  if (n <= 0) return 0;
  const int h = n / 2;
  if (n <= 64) {
    // Short lists (the 20 overscan values of a row): an insertion sort on the stack.
    T w[64];
    for (int i = 0; i < n; ++i) {
      const T x = v[i];
      int j = i;
      for (; j > 0 && w[j - 1] > x; --j) w[j] = w[j - 1];
      w[j] = x;
    }
    return n % 2 ? w[h] : (w[h - 1] + w[h]) / T(2);
  }
  std::vector<T> w(v, v + n);
  std::nth_element(w.begin(), w.begin() + h, w.end());
  const T hi = w[static_cast<std::size_t>(h)];
  if (n % 2) return hi;
  const T lo = *std::max_element(w.begin(), w.begin() + h);
  return (lo + hi) / T(2);
}

}  // namespace mosaic
