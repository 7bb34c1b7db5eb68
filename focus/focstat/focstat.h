// focstat: measures the focus sequences named by the mark list of a reduced focus frame.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <mosaic/cards.h>
#include <mosaic/files.h>
#include <mosaic/frame.h>

namespace focstat {

constexpr int kCols = mosaic::kRedCols, kRows = mosaic::kRedRows;
constexpr int kHalf = 9;         // half width of the centring box
constexpr int kSteps = 6;        // images after the first one of a sequence
constexpr float kScale = 0.45f;  // arcseconds per pixel

// The program's state.
struct Focstat {
  // image, host order (left unset until the frame is read over it)
  std::vector<float, mosaic::ImageAlloc<float>> c =
      std::vector<float, mosaic::ImageAlloc<float>>(std::size_t(kRows) * kCols);
  std::string f2;  // the frame: name with ".fit"
  std::string f3;  // the mark list: name with ".dat"
};

// One measured image.
struct Image {
  float cx = 0, cy = 0;  // centre, 0-based column and row
  float adu = 0;         // value at the start position
  float sky = 0;
  float seeing = 0;  // arcseconds
  float ring = 0;    // pixels
};

// Reads the image behind the 72 cards into c, byte order reversed; the frame
// read, or its refusal.
mosaic::Frame readframe(Focstat& s);

inline float value(const Focstat& s, int col, int row) {
  return s.c[std::size_t(row) * kCols + std::size_t(col)];
}
// True when the centring box about (x, y) lies inside the image.
bool box_inside(long x, long y);
// Sky level of the clipped 300 x 300 box about (x, y).
void getsky(const Focstat& s, int x, int y, float* sky);
// Centre of the star image about (x, y) from the sky-subtracted column and row sums.
void center(const Focstat& s, int x, int y, float* cx, float* cy, float sky);
// Seeing in arcseconds from the profiles about the centre; not finite when the profiles are.
void see(const Focstat& s, float* seeing, float cx, float cy, float sky);
// Radius in pixels of the brightest ring about the centre.
void ring(const Focstat& s, float* r, float cx, float cy);

// Measures the image about (x, y) with the given sky; false when its centre is not finite or
// lies outside the margins.
bool measure(const Focstat& s, int x, int y, float sky, Image& m);
// Echoes one mark-list line and measures the sequence it names, printing a line per image.
void sequence(const Focstat& s, const char* line);

}  // namespace focstat
