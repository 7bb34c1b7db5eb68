// Mark list: one line per mark, in the order found.
#include <mosaic/files.h>

#include <cstdio>
#include <string>

#include "focmark.h"

namespace focmark {

bool write_marks(const Focmark& s) {
  std::string text;
  char line[64];
  for (int k = 0; k < s.ip; ++k) {
    // Positions are rounded to the nearest pixel: 100.6 becomes 101.
    int n = std::snprintf(line, sizeof line, "%4d %4d %6.1fmag\n", static_cast<int>(s.u[k] + 0.5),
                          static_cast<int>(s.v[k] + 0.5), s.w[k]);
    // snprintf returns the full length even when it cuts the line, so only the bytes actually
    // stored are appended.
    text.append(line, std::size_t(n) < sizeof line ? std::size_t(n) : sizeof line - 1);
  }
  if (!mosaic::write_file(s.f3, text)) {
    std::fprintf(stderr, "focmark: %s could not be written\n", s.f3.c_str());
    return false;
  }
  return true;
}

}  // namespace focmark
