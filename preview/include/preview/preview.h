// preview: what the preview programs share: the grey GIF writer, the quadrant
// levelling and the grey value of a block.
#pragma once

#include <cstddef>
#include <string>

namespace preview {

// ---- grey GIF writer ------------------------------------------------------------

// Appends to out a whole GIF87a picture of width x height bytes with a grey
// palette (byte v shows as grey v, v, v). data holds the rows one after another,
// row 0 first; row 0 is the bottom row of the picture, so the rows enter the
// file from the last to the first. False, and out unchanged, for a size outside
// 1 to 65535 (the file holds 16-bit sizes) or when memory runs out.
bool togif(std::string& out, const unsigned char* data, int width, int height);

// ---- levelling ------------------------------------------------------------------

// Place of the histogram window in a quadrant of rows x cols pixels: 100 x 100
// pixels from row and column 900, moved toward the quadrant's start, and cut,
// where the quadrant is smaller, so that it always lies inside it.
struct Window {
  int r, c;        // first row and column, from the quadrant's start
  int rows, cols;  // size
};
Window window(int rows, int cols);

// The quadrant's mode: the histogram peak of the window's pixels halved and
// truncated to 16-bit integers, doubled again. w points at the window's first
// pixel, rows of `stride` pixels.
float quadrant_mode(const float* w, std::size_t stride, int rows, int cols);

// Moves the mode m of the quadrant of rows x cols pixels at (r0, c0) of an
// image with row stride `stride` to sky: (m - sky) is subtracted from every
// pixel of the quadrant.
void sub1(float* a, std::size_t stride, int rows, int cols, int r0, int c0, float sky);

// sub1 on the four quadrants of an image of n1 columns by n2 rows (n2/2 rows by
// n1/2 columns each) in the order (0, 0), (0, n1/2), (n2/2, 0), (n2/2, n1/2).
void level4(float* a, std::size_t stride, int n1, int n2, float sky);

// The quadrants of an image of n1 columns by n2 rows, in the order of level4:
// first row and column of each, n2/2 rows by n1/2 columns.
struct Quadrant {
  int r0, c0;
};
inline Quadrant quadrant(int q, int n1, int n2) { return {q / 2 * (n2 / 2), q % 2 * (n1 / 2)}; }

// ---- grey value -----------------------------------------------------------------

// v + 50 limited to 0 ... 255 and truncated (a value that is not a number is 0).
inline unsigned char grey(double v) {
  v += 50;
  if (!(v >= 0)) return 0;
  if (v > 255) return 255;
  return static_cast<unsigned char>(v);
}

}  // namespace preview
