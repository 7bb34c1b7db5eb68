#include <cmath>

#include "pointcal.h"

namespace pcal {

namespace {
// Into [0, 24) hours.
double hours24(double h) {
  h = std::fmod(h, 24.0);
  if (h < 0) h += 24;
  if (h >= 24) h -= 24;
  return h;
}
}  // namespace

bool mean_pointing(pointcal& p) {
  const bool p14 = p.w[0] && p.w[3];
  const bool p23 = p.w[1] && p.w[2];
  if (!p14 && !p23) return false;
  if (!p14) p.w[0] = p.w[3] = 0;
  if (!p23) p.w[1] = p.w[2] = 0;

  // Centres on either side of 0 h are unwrapped to within 12 hours of the first one, so that
  // their mean does not land on the far side of the sky.
  int n = 0;
  double ref = 0, sra = 0, sde = 0;
  for (int k = 0; k < 4; ++k) {
    if (!p.w[k]) continue;
    double r = p.x[k];
    if (n == 0) ref = r;
    while (r - ref > 12) r -= 24;
    while (r - ref < -12) r += 24;
    sra += r;
    sde += p.y[k];
    ++n;
  }
  p.cra = hours24(sra / n);
  p.cde = sde / n;
  return true;
}

double ra_difference(double header, double calibrated) {
  double d = std::fmod(header - calibrated, 24.0);
  if (d > 12) d -= 24;
  if (d <= -12) d += 24;
  return d;
}

}  // namespace pcal
