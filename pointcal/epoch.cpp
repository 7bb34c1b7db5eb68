#include <cmath>
#include <cstdio>
#include <string>

#include "pointcal.h"

namespace pcal {

double date_epoch(std::string_view text) {
  std::string s(text.substr(0, 30));
  if (auto z = s.find('\0'); z != std::string::npos) s.resize(z);
  for (char& ch : s)
    if (ch < '0' || ch > '9') ch = ' ';
  int iy = 0, im = 0, id = 0;
  std::sscanf(s.c_str(), "%d %d %d", &iy, &im, &id);
  // Old headers write day/month/two-digit year: read them as the calibration does.
  if (iy <= 1899) {
    int day = iy;
    iy = id + 2000;
    if (iy > 2050) iy -= 100;
    id = day;
  }
  double e = iy + (im - 1) / 12.0 + (id - 1) / 30.0 / 12.0;
  return 0.1 * static_cast<int>(10 * e + 0.5);
}

}  // namespace pcal
