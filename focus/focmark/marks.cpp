// The first image of each focus sequence: a source with a partner 60 pixels farther from the
// middle column and nothing half-way between them (the double gap behind a sequence's start).
#include <cmath>

#include "focmark.h"

namespace focmark {

int ifm(const Focmark& s, float x, float y) {
  for (int k = 0; k < s.n; ++k)
    if (std::fabs(s.x2[k] - x) <= 2 && std::fabs(s.x3[k] - y) <= 2) return 0;
  return 1;
}

void find_marks(Focmark& s) {
  for (int i = 0; i < s.n; ++i) {
    const float x = s.x2[i], y = s.x3[i];
    if (!(x >= 200 && x <= 3896 && y >= 15 && y <= 4017)) continue;
    const float sign = x < 2048 ? 1.0f : -1.0f;
    for (int p = 0; p < s.n; ++p) {
      if (!(std::fabs(y - s.x3[p]) <= 1.8 && std::fabs(sign * (x - s.x2[p]) - 60) <= 3.2)) continue;
      if (ifm(s, (x + s.x2[p]) / 2, (y + s.x3[p]) / 2)) {
        if (s.ip < kMaxMarks) {
          s.u[s.ip] = x;
          s.v[s.ip] = y;
          s.w[s.ip] = s.x1[i];
          ++s.ip;
        } else {
          ++s.lost;
        }
      }
      break;
    }
  }
}

}  // namespace focmark
