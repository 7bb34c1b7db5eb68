// Mark image "a.fit": the frame byte for byte, with a cross of zeros at each mark.
#include <mosaic/files.h>
#include <mosaic/frame.h>

#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "focmark.h"

namespace focmark {

void burn_crosses(const Focmark& s, float* b) {
  for (int k = 0; k < s.ip; ++k) {
    // The mark's integer parts taken as 0-based column and row of the stored image.
    const int i0 = static_cast<int>(s.u[k]), j0 = static_cast<int>(s.v[k]);
    for (int d = -10; d <= 9; ++d) {
      if (j0 >= 0 && j0 < kRows && i0 + d >= 0 && i0 + d < kCols)
        b[std::size_t(j0) * kCols + std::size_t(i0 + d)] = 0;
      if (i0 >= 0 && i0 < kCols && j0 + d >= 0 && j0 + d < kRows)
        b[std::size_t(j0 + d) * kCols + std::size_t(i0)] = 0;
    }
  }
}

bool mark(const Focmark& s) {
  // No byte reversal: a zero float has the same bytes in either order.
  const auto f = mosaic::Frame::read(s.f2, {mosaic::FrameSize::assumed});
  if (!f) {
    std::fprintf(stderr, "focmark: %s is %s; a.fit not written\n", s.f2.c_str(), f.why().c_str());
    return false;
  }
  std::vector<float, mosaic::ImageAlloc<float>> b(f.count());
  std::memcpy(b.data(), f.bytes(), b.size() * sizeof(float));
  const std::span<const char> h = f.cards();
  burn_crosses(s, b.data());
  mosaic::OutFile out;
  if (!out.open("a.fit", true) || !out.write_all(h.data(), h.size()) ||
      !out.write_all(b.data(), b.size() * sizeof(float)) || !out.commit()) {
    std::fprintf(stderr, "focmark: a.fit could not be written\n");
    return false;
  }
  std::printf("******* produced mark file named a.fit *****\n");
  return true;
}

}  // namespace focmark
