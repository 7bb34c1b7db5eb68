// Two-dimensional Daubechies-4 wavelet transform (pyramid algorithm), single precision.
#include <pgc/pgc.h>

#include <vector>

namespace pgc {

namespace {
// Smoothing filter coefficients; the detail filter uses them in reverse order with alternating
// signs.
constexpr float C0 = 0.4829629131445341f;
constexpr float C1 = 0.8365163037378079f;
constexpr float C2 = 0.2241438680420134f;
constexpr float C3 = -0.1294095225512604f;

// n & (n - 1) is zero only for powers of two (8 & 7 = 0, 12 & 11 = 8); the 2048 cap matches wtn_'s
// column buffer.
bool power_of_two_upto_2048(int n) { return n >= 1 && n <= 2048 && (n & (n - 1)) == 0; }

// For n = 16, a forward pass runs lengths 16, 8, 4, each on the smooth half left at the front; an
// inverse pass runs 4, 8, 16.
void transform(float* v, int n, int isign) {
  if (n < 4) return;
  if (isign >= 0) {
    for (int nt = n; nt >= 4; nt >>= 1) daub4(v, nt, isign);
  } else {
    for (int nt = 4; nt <= n; nt <<= 1) daub4(v, nt, isign);
  }
}
}  // namespace

void daub4(float* a, int n, int isign) {
  if (n < 4) return;
  // Outputs go to a separate buffer and are copied back at the end, because every input is still
  // read after the first output is written.
  float local[2048];
  std::vector<float> big;
  float* w = local;
  if (n > 2048) {
    big.resize(n);
    w = big.data();
  }
  const int nh = n / 2;
  if (isign >= 0) {
    int i = 0;
    for (int k = 0; k < n - 3; k += 2, ++i) {
      w[i] = C0 * a[k] + C1 * a[k + 1] + C2 * a[k + 2] + C3 * a[k + 3];
      w[i + nh] = C3 * a[k] - C2 * a[k + 1] + C1 * a[k + 2] - C0 * a[k + 3];
    }
    // The last pair wraps around to a[0] and a[1], so the signal is treated as periodic.
    w[nh - 1] = C0 * a[n - 2] + C1 * a[n - 1] + C2 * a[0] + C3 * a[1];
    w[n - 1] = C3 * a[n - 2] - C2 * a[n - 1] + C1 * a[0] - C0 * a[1];
  } else {
    w[0] = C2 * a[nh - 1] + C1 * a[n - 1] + C0 * a[0] + C3 * a[nh];
    w[1] = C3 * a[nh - 1] - C0 * a[n - 1] + C1 * a[0] - C2 * a[nh];
    for (int i = 0; i <= nh - 2; ++i) {
      w[2 * i + 2] = C2 * a[i] + C1 * a[i + nh] + C0 * a[i + 1] + C3 * a[i + nh + 1];
      w[2 * i + 3] = C3 * a[i] - C0 * a[i + nh] + C1 * a[i + 1] - C2 * a[i + nh + 1];
    }
  }
  for (int i = 0; i < n; ++i) a[i] = w[i];
}

}  // namespace pgc

// Dimensions must be powers of two up to 2048; anything else leaves a unchanged.
extern "C" void wtn_(float* a, int* nn1, int* nn2, int* isign) {
  const int n1 = *nn1, n2 = *nn2;
  if (!pgc::power_of_two_upto_2048(n1) || !pgc::power_of_two_upto_2048(n2)) return;
  float v[2048];
  for (int r = 0; r < n2; ++r) pgc::transform(a + static_cast<long>(r) * n1, n1, *isign);
  if (n2 < 4) return;
  for (int c = 0; c < n1; ++c) {
    // Columns are strided by n1, so each one is copied out, transformed and written back.
    for (int r = 0; r < n2; ++r) v[r] = a[static_cast<long>(r) * n1 + c];
    pgc::transform(v, n2, *isign);
    for (int r = 0; r < n2; ++r) a[static_cast<long>(r) * n1 + c] = v[r];
  }
}
