// Median of a short list, as whole number.
#include <reduce/reduce.h>

#include <algorithm>
#include <vector>

namespace reduce {

int xmedian(const float* v, int n) {
  if (n <= 0) return 0;
  // Only the middle order statistics matter; selecting them gives the same
  // values a full ascending sort would put there.
  float small[64];
  std::vector<float> big;
  float* w = small;
  if (n > 64) {
    big.resize(static_cast<std::size_t>(n));
    w = big.data();
  }
  int h = n / 2;
  if (n <= 64) {
    // Short lists (the 20 overscan values of a row): a plain insertion sort.
    for (int i = 0; i < n; ++i) {
      float x = v[i];
      int j = i;
      for (; j > 0 && w[j - 1] > x; --j) w[j] = w[j - 1];
      w[j] = x;
    }
    if (n % 2 == 1) return static_cast<int>(w[h]);
    return static_cast<int>((w[h - 1] + w[h]) / 2.0f);
  }
  std::copy(v, v + n, w);
  std::nth_element(w, w + h, w + n);
  float hi = w[h];
  if (n % 2 == 1) return static_cast<int>(hi);
  float lo = *std::max_element(w, w + h);
  return static_cast<int>((lo + hi) / 2.0f);
}

}  // namespace reduce
