// Precession between epochs through J2000 (IAU 1976), single-precision
// positions with double-precision rotations. The by-reference twins of astro's
// astjuy, astrox and astprs2 (astro/transforms.h), which work in double
// precision throughout; astrox_ stores the matrix row after row, astrox column
// after column, and its year sums whole days in single precision.
#include <pgf/pgf.h>

#include <cmath>
#include <cstdint>

namespace {
constexpr double kDeg = 57.29577951308232;  // degrees per radian
}

extern "C" double astjuy_(const double *ep) {
  const double e = *ep;
  // no whole year beyond a billion (nor for NaN): no date
  if (!(std::fabs(e) < 1e9)) return std::nan("");
  const std::int64_t ie = static_cast<std::int64_t>(e);
  const std::int64_t y0 = ie - 1;
  const std::int64_t q = y0 / 100;
  // The whole-day part is summed in single precision.
  float day = static_cast<float>(365 * y0);
  day = day + 1721425.5f;
  day = day - static_cast<float>(q);
  day = day + static_cast<float>(y0 / 4);
  day = day + static_cast<float>(q / 4);
  return static_cast<double>(day) + (e - static_cast<double>(ie)) * 365.25;
}

extern "C" void astrox_(const double *e, double *r) {
  const double t = (astjuy_(e) - 2451545.0) / 36525.0;
  const double c0 = 0.6406161f, c1 = 0.0000839f, c2 = 0.0000050f;
  const double d1 = 0.0003041f, d2 = 0.0000051f;
  const double h0 = 0.5567530f, h1 = 0.0001185f, h2 = 0.0000116f;
  const double zeta = (c0 + (c1 + c2 * t) * t) * t / kDeg;
  const double z = (c0 + (d1 + d2 * t) * t) * t / kDeg;
  const double theta = (h0 - (h1 + h2 * t) * t) * t / kDeg;
  const double cze = std::cos(zeta), sze = std::sin(zeta);
  const double cz = std::cos(z), sz = std::sin(z);
  const double cth = std::cos(theta), sth = std::sin(theta);
  r[0] = cth * cze * cz - sze * sz;
  r[1] = -cth * sze * cz - cze * sz;
  r[2] = -sth * cz;
  r[3] = cze * cth * sz + sze * cz;
  r[4] = cze * cz - sze * sz * cth;
  r[5] = -sz * sth;
  r[6] = cze * sth;
  r[7] = -sth * sze;
  r[8] = cth;
}

extern "C" void astprs_(const float *r1, const float *d1, const float *e1, float *r2, float *d2,
                        const float *e2) {
  *r2 = *r1;
  *d2 = *d1;
  if (static_cast<double>(*e1) == static_cast<double>(*e2)) return;

  const float ra = static_cast<float>(static_cast<double>(*r1 * 15.0f) / kDeg);
  const float de = static_cast<float>(static_cast<double>(*d1) / kDeg);
  const float cr = static_cast<float>(std::cos(static_cast<double>(ra)));
  const float sr = static_cast<float>(std::sin(static_cast<double>(ra)));
  const float cd = static_cast<float>(std::cos(static_cast<double>(de)));
  const float sd = static_cast<float>(std::sin(static_cast<double>(de)));
  double u[3] = {cr * cd, sr * cd, sd};

  double p[9];
  if (*e1 != 2000.0f) {
    const double e = *e1;
    astrox_(&e, p);
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = p[i] * u[0] + p[3 + i] * u[1] + p[6 + i] * u[2];
    for (int i = 0; i < 3; ++i) u[i] = v[i];
  }
  if (*e2 != 2000.0f) {
    const double e = *e2;
    astrox_(&e, p);
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = p[3 * i] * u[0] + p[3 * i + 1] * u[1] + p[3 * i + 2] * u[2];
    for (int i = 0; i < 3; ++i) u[i] = v[i];
  }

  float ro = static_cast<float>(std::atan2(u[1], u[0]) / 15.0 * kDeg);
  if (ro < 0.0f) ro += 24.0f;
  *r2 = ro;
  *d2 = static_cast<float>(std::asin(u[2]) * kDeg);
}
