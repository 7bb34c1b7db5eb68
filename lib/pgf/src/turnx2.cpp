// Turns a 16-bit image by multiples of 90 degrees, transposes or mirrors it
// in place, through a fixed work table.
#include <pgf/pgf.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr long kCapacity = 2048L * 2048L;
std::array<int16_t, kCapacity> g_work;

}  // namespace

extern "C" void turnx2_(int16_t *a, int *n1p, int *n2p, const int *it) {
  const int k = *it / 90;
  if (k < -4 || k > 3 || k == 0) return;  // codes that leave the image as it is
  const long n1 = *n1p, n2 = *n2p;
  if (n1 <= 0 || n2 <= 0) return;
  if (n1 * n2 > kCapacity) {
    std::printf("turnx2: image of %ld x %ld pixels larger than 2048 x 2048, not turned\n", n1, n2);
    return;
  }
  std::memcpy(g_work.data(), a, static_cast<size_t>(n1 * n2) * sizeof(int16_t));
  auto b = [n1](long x, long y) { return g_work[(x - 1) + n1 * (y - 1)]; };

  const bool swapped = (k == 1 || k == 3 || k == -1 || k == -3);
  const long m1 = swapped ? n2 : n1, m2 = swapped ? n1 : n2;
  for (long y = 1; y <= m2; ++y)
    for (long x = 1; x <= m1; ++x) {
      int16_t v = 0;
      switch (k) {
        case 1: v = b(n1 + 1 - y, x); break;
        case 2: v = b(n1 + 1 - x, n2 + 1 - y); break;
        case 3: v = b(y, n2 + 1 - x); break;
        case -1: v = b(y, x); break;
        case -2: v = b(x, n2 + 1 - y); break;
        case -3: v = b(n1 + 1 - y, n2 + 1 - x); break;
        case -4: v = b(n1 + 1 - x, y); break;
      }
      a[(x - 1) + m1 * (y - 1)] = v;
    }
  if (swapped) {
    *n1p = static_cast<int>(m1);
    *n2p = static_cast<int>(m2);
  }
}
