// Sky level of a reduced image from four blocks next to the centre.
#include <reduce/reduce.h>

#include <pgc/pgc.h>

#include <cstdio>

namespace reduce {

float stat4sky(const float* c, int first_row) {
  static const int rows[4] = {1816, 1816, 2116, 2116};
  static const int cols[4] = {1848, 2148, 1848, 2148};
  static short map[10000];
  float level[4];
  for (int b = 0; b < 4; ++b) {
    int n = 0;
    for (int i = 0; i < 100; ++i) {
      const float* row = c + static_cast<std::size_t>(rows[b] + i - first_row) * kRedCols + cols[b];
      // Halved so that the whole 16-bit range fits the histogram.
      for (int j = 0; j < 100; ++j) map[n++] = static_cast<short>(static_cast<int>(row[j] / 2.0f));
    }
    float peak, sigm;
    pgc::white_black(map, 10000, 1, &peak, &sigm);
    level[b] = 2 * peak;
  }
  std::printf("4 block's skyadu: %9.2f %9.2f %9.2f %9.2f\n", level[0], level[1], level[2],
              level[3]);
  if (level[0] == 0) return level[1];
  return (level[0] + level[1] + level[2] + level[3]) / 4.0f;
}

}  // namespace reduce
