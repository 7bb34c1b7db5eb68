// The pointing offset file and the in-place rewrite of the header.
#include <cmath>
#include <cstdio>

#include <mosaic/guard.h>

#include "astrofit/astrofit.h"

namespace astrofit {

bool read_shift(double& ra, double& de) {
  std::FILE* f = mosaic::fopen_regular("shift.tav", "r");
  if (!f) return false;
  // A file that does not hold two offsets is as good as none (one edited by
  // hand to a huge value would carry the search off the sky).
  auto held = [](double v) { return std::isfinite(v) && v >= kShift.lo && v <= kShift.hi; };
  bool ok = std::fscanf(f, "%lf %lf", &ra, &de) == 2 && held(ra) && held(de);
  std::fclose(f);
  return ok;
}

bool write_shift(double ra, double de) {
  char text[64];
  std::snprintf(text, sizeof text, "%6.1lf%6.1lf\n", ra, de);
  return mosaic::write_file("shift.tav", text);
}

void rewrite_head(const Astrofit& s, Frame& frame) {
  mosaic::blank_zeros(frame.head);
  std::FILE* f = mosaic::fopen_regular(s.job.f1, "r+b");
  bool ok = f != nullptr;
  if (ok) ok = std::fwrite(frame.head.data(), 1, frame.head.size(), f) == frame.head.size();
  if (f) ok = (std::fclose(f) == 0) && ok;
  if (!ok) throw Finish{"astrofit: " + s.job.f1 + ": header could not be rewritten\n", 1};
  std::printf(" re_write fits head !\n");
}

}  // namespace astrofit
