// Dates, precession, gnomonic projection, plate inversion, in double
// precision. pgf's by-reference twins differ: astprs_, standc_ and astand_ work
// in single precision (pgf/src/precess.cpp, project.cpp), astrox_ stores its
// matrix row after row, and xytoad_ (pgf/src/plate.cpp) tests the determinant.
#include <astro/transforms.h>

#include <cmath>
#include <cstring>

namespace astro {

namespace {
constexpr double deg = 57.29577951308232;  // degrees per radian as the tables use it
}

double fjd(int y, int m, int d) {
  int p = static_cast<int>(0.09 * (m + 9));
  int q = static_cast<int>(0.01 + 1.75 * (y + p - 1900));
  int r = static_cast<int>(30.56 * m);
  return (d + 367 * y + r - q - 715650) + 2433338.5;
}

void astjuy(double e, double* jd) {
  // the whole year is taken as an integer: beyond a billion years (or for no
  // number at all) there is no such year and no date
  if (!(std::fabs(e) < kMostYears)) {
    *jd = std::nan("");
    return;
  }
  long y0 = static_cast<long>(e - 1);
  long q = y0 / 100;
  *jd = 365.0 * y0 + 1721425.5 - q + y0 / 4 + q / 4 + 365.25 * (e - static_cast<long>(e));
}

void astrox(double r[9], double e) {
  double jd;
  astjuy(e, &jd);
  double t = (jd - 2451545) / 36525;
  double zeta = (0.6406161 + (8.39e-5 + 5e-6 * t) * t) * t / deg;
  double z = (0.6406161 + (3.041e-4 + 5.1e-6 * t) * t) * t / deg;
  double theta = (0.556753 - (1.185e-4 + 1.16e-5 * t) * t) * t / deg;
  double cze = std::cos(zeta), sze = std::sin(zeta);
  double cz = std::cos(z), sz = std::sin(z);
  double cth = std::cos(theta), sth = std::sin(theta);
  double p11 = cze * cz * cth - sze * sz, p12 = -sze * cz * cth - cze * sz, p13 = -cz * sth;
  double p21 = sze * cz + cze * sz * cth, p22 = cze * cz - sze * sz * cth, p23 = -sz * sth;
  double p31 = cze * sth, p32 = -sze * sth, p33 = cth;
  r[0] = p11;
  r[1] = p21;
  r[2] = p31;
  r[3] = p12;
  r[4] = p22;
  r[5] = p32;
  r[6] = p13;
  r[7] = p23;
  r[8] = p33;
}

void astprs2(double r1, double d1, double e1, double* r2, double* d2, double e2) {
  *r2 = r1;
  *d2 = d1;
  if (e1 == e2) return;
  double a = 15 * r1 / deg, d = d1 / deg;
  double u[3] = {std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
  double r[9];
  if (e1 != 2000) {
    // r read row after row is the transpose of P: epoch e1 -> J2000
    astrox(r, e1);
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = r[3 * i] * u[0] + r[3 * i + 1] * u[1] + r[3 * i + 2] * u[2];
    std::memcpy(u, v, sizeof u);
  }
  if (e2 != 2000) {
    astrox(r, e2);
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = r[i] * u[0] + r[i + 3] * u[1] + r[i + 6] * u[2];
    std::memcpy(u, v, sizeof u);
  }
  double ra = std::atan2(u[1], u[0]) / 15 * deg;
  if (ra < 0) ra += 24;
  *r2 = ra;
  *d2 = std::asin(u[2]) * deg;
}

void standc(double rc, double dc, double ra, double de, double* xi, double* xn) {
  double c = std::cos(ra - rc);
  double den = std::cos(dc) * c + std::sin(dc) * std::tan(de);
  *xi = std::sin(ra - rc) / den;
  *xn = (std::cos(dc) * std::tan(de) - std::sin(dc) * c) / den;
}

void astand(double rc, double dc, double xi, double xn, double* ra, double* de) {
  astand(rc, dc, std::tan(dc), std::cos(dc), xi, xn, ra, de);
}

void astand(double rc, double dc, double tan_dc, double cos_dc, double xi, double xn, double* ra,
            double* de) {
  double t = tan_dc;
  double q = 1 - xn * t;
  double a = std::atan(xi / cos_dc / q);
  double d = std::atan((xn + t) * std::cos(a) / q);
  a += rc;
  if (std::fabs(d - dc) > 2) {
    d = -d;
    a += pi;
  }
  if (a < 0) a += 2 * pi;
  *ra = a;
  *de = d;
}

void xytoad(const double* x, double* a) {
  double det = x[0] * x[3] - x[2] * x[1];
  a[0] = x[3] / det;
  a[1] = -x[1] / det;
  a[2] = -x[2] / det;
  a[3] = x[0] / det;
  a[4] = (x[2] * x[5] - x[4] * x[3]) / det;
  a[5] = (x[4] * x[1] - x[0] * x[5]) / det;
}

}  // namespace astro
