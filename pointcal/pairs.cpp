#include <cmath>
#include <cstdio>

#include <mosaic/layout.h>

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

// Whole days to add to an RA to bring it within 12 hours of ref (12 itself kept).
double days_to(double ra, double ref) {
  const double d = ra - ref;
  if (d > 12) return -std::ceil((d - 12) / 24);
  if (d < -12) return std::ceil((-12 - d) / 24);
  return 0;
}
}  // namespace

bool mean_pointing(pointcal& p) {
  const bool p14 = p.w[0] && p.w[3];
  const bool p23 = p.w[1] && p.w[2];
  if (!p14 && !p23) return false;
  if (!p14) p.w[0] = p.w[3] = 0;
  if (!p23) p.w[1] = p.w[2] = 0;

  // The CCDs lie at offsets in RA and Dec from the pointing, opposite within each diagonal
  // pair, so that the plain mean of their coordinates is the pointing. Near a pole the RA
  // offsets grow to hours, and the offset of a pair's pole-side CCD can carry it past the pole,
  // where the calibration writes its centre from the other side (12 hours on, Dec mirrored).
  // The Dec of the pointing comes first from the CCDs on the equator's side, which stay short
  // of the pole.
  double de_all = 0;  // its sign: the hemisphere
  for (int k = 0; k < 4; ++k) de_all += p.w[k] ? p.y[k] : 0;
  const double pole = de_all < 0 ? -90 : 90;
  double de_sum = 0;
  int de_n = 0;
  for (int k = 0; k < 4; ++k) {
    const double off = mosaic::ccd_offset(k + 1, 0).de;
    if (p.w[k] && off * pole < 0) {
      de_sum += p.y[k] - off;
      ++de_n;
    }
  }
  const double dec = de_sum / de_n;
  if (!(std::fabs(dec) < 90)) {
    std::fprintf(stderr, "pointcal: the CCDs' centres put the pointing on the pole\n");
    return false;
  }

  // Each centre past the pole is written back from the pointing's side; each RA is taken to
  // the day on which the RA its offset implies for the pointing agrees with the first CCD's,
  // so that centres on either side of 0 h, or spread over the day about a pole, do not bring
  // the mean onto the far side of the sky.
  int n = 0;
  double ref = 0, sra = 0, sde = 0;
  for (int k = 0; k < 4; ++k) {
    if (!p.w[k]) continue;
    const mosaic::CcdOffset off = mosaic::ccd_offset(k + 1, dec);
    double r = p.x[k], d = p.y[k];
    if (std::fabs(dec + off.de) > 90) {
      r += 12;
      d = 2 * pole - d;
    }
    if (n == 0) ref = r - off.ra;
    if (const double days = days_to(r - off.ra, ref); days != 0) r += 24 * days;
    sra += r;
    sde += d;
    ++n;
  }
  double ra = sra / n, de = sde / n;
  if (std::fabs(de) > 90) {  // the mean of centres about the pole, written as from past it
    ra += 12;
    de = 2 * pole - de;
  }
  p.cal_ra = hours24(ra);
  p.cal_de = de;
  return true;
}

double ra_difference(double header, double calibrated) {
  double d = std::fmod(header - calibrated, 24.0);
  if (d > 12) d -= 24;
  if (d <= -12) d += 24;
  return d;
}

}  // namespace pcal
