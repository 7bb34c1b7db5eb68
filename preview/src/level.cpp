// Quadrant levelling: the sky of each amplifier quadrant moved to one level.
#include <preview/preview.h>

#include <algorithm>
#include <vector>

#include <pgc/pgc.h>

namespace preview {

namespace {

// Half a pixel as the 16-bit sample the histogram counts; out-of-range values
// (and values that are not numbers) fall outside the histogram's range.
short half_sample(float p) {
  float h = p / 2;
  if (!(h > -32768.0f)) return -32768;
  if (h >= 32767.0f) return 32767;
  return static_cast<short>(h);
}

}  // namespace

Window window(int rows, int cols) {
  const int nr = std::min(100, rows), nc = std::min(100, cols);
  return {std::min(900, rows - nr), std::min(900, cols - nc), nr, nc};
}

float quadrant_mode(const float* w, std::size_t stride, int rows, int cols) {
  if (rows <= 0 || cols <= 0) return 0;
  std::vector<short> map(static_cast<std::size_t>(rows) * cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      map[static_cast<std::size_t>(r) * cols + c] = half_sample(w[r * stride + c]);
  float peak, sigm;
  pgc::white_black(map.data(), cols, rows, &peak, &sigm);
  return 2 * peak;
}

void sub1(float* a, std::size_t stride, int rows, int cols, int r0, int c0, float sky) {
  if (rows <= 0 || cols <= 0) return;
  const Window w = window(rows, cols);
  const float d = quadrant_mode(a + (r0 + w.r) * stride + c0 + w.c, stride, w.rows, w.cols) - sky;
  for (int r = r0; r < r0 + rows; ++r) {
    float* row = a + r * stride + c0;
    for (int c = 0; c < cols; ++c) row[c] -= d;
  }
}

void level4(float* a, std::size_t stride, int n1, int n2, float sky) {
  for (int q = 0; q < 4; ++q) {
    const Quadrant p = quadrant(q, n1, n2);
    sub1(a, stride, n2 / 2, n1 / 2, p.r0, p.c0, sky);
  }
}

}  // namespace preview
