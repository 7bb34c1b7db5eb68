// Least-squares linear plate solution, its solver, the inverse of the
// plate constants and the radial distortion correction. xytoad_ is the
// by-reference twin of astro's xytoad (astro/transforms.h), which leaves
// singular constants to its callers.
#include <pgf/pgf.h>
#include <pgc/gauss.h>

#include <cmath>
#include <cstdio>

namespace {

// Basis terms the plate model knows: x, y and 1.
constexpr int kTerms = 3;
constexpr int kLd = 6;  // leading dimension of the normal matrix

inline double &at(double *a, int r, int k) { return a[(r - 1) + kLd * (k - 1)]; }

// Distortion constants of the camera optics.
constexpr float dist1 = 6.66661e-8f;
constexpr float dist2 = -0.00469485f;
constexpr float dist3 = -0.00864714f;
constexpr float dist4 = 140.871f;

}  // namespace

extern "C" void solve8_(double *a, double *b, const int *mp) {
  pgc::gauss_solve<double>(
      *mp, [a](int r, int k) -> double & { return at(a, r, k); },
      [b](int i) -> double & { return b[i - 1]; }, " Zero determinant from SOLVE\n");
}

extern "C" void plate_(const double *ad, const double *xy, const unsigned char *w, const int *np,
                       double *c, const int *ncp) {
  const int n = *np;
  // Only three basis terms exist; higher columns of c are set to 0 and
  // nothing beyond the 2 x 6 layout is touched.
  const int ncol = *ncp < 0 ? 0 : (*ncp > kLd ? kLd : *ncp);
  const int m = ncol < kTerms ? ncol : kTerms;

  if (m == kTerms) {
    // Both axes share the normal matrix, and each product is summed in the
    // same order as below: one sweep gives the same sums to the last bit.
    double sxx = 0, sxy = 0, sx = 0, syy = 0, sy = 0, s1 = 0;
    double b[2][kTerms] = {};
    for (int l = 0; l < n; ++l) {
      if (w[l] != 1) continue;
      const double x = xy[2 * l], y = xy[2 * l + 1];
      sxx += x * x;
      sxy += x * y;
      sx += x;
      syy += y * y;
      sy += y;
      s1 += 1.0;
      for (int ax = 0; ax < 2; ++ax) {
        // The targets enter in single precision.
        const double t = static_cast<float>(ad[2 * l + ax]);
        b[ax][0] += t * x;
        b[ax][1] += t * y;
        b[ax][2] += t;
      }
    }
    for (int ax = 1; ax <= 2; ++ax) {
      double a[kLd * kLd] = {};
      at(a, 1, 1) = sxx;
      at(a, 1, 2) = at(a, 2, 1) = sxy;
      at(a, 1, 3) = at(a, 3, 1) = sx;
      at(a, 2, 2) = syy;
      at(a, 2, 3) = at(a, 3, 2) = sy;
      at(a, 3, 3) = s1;
      int mm = m;
      solve8_(a, b[ax - 1], &mm);
      for (int i = 1; i <= ncol; ++i) c[(ax - 1) + 2 * (i - 1)] = i <= m ? b[ax - 1][i - 1] : 0.0;
    }
    return;
  }

  for (int ax = 1; ax <= 2; ++ax) {
    double a[kLd * kLd] = {};
    double b[kLd] = {};
    for (int l = 0; l < n; ++l) {
      if (w[l] != 1) continue;
      const double q[kTerms] = {xy[2 * l], xy[2 * l + 1], 1.0};
      // The targets enter in single precision.
      const double t = static_cast<float>(ad[2 * l + ax - 1]);
      for (int i = 1; i <= m; ++i) {
        b[i - 1] += t * q[i - 1];
        for (int k = 1; k <= m; ++k) at(a, k, i) += q[k - 1] * q[i - 1];
      }
    }
    if (m > 0) {
      int mm = m;
      solve8_(a, b, &mm);
    }
    for (int i = 1; i <= ncol; ++i) c[(ax - 1) + 2 * (i - 1)] = i <= m ? b[i - 1] : 0.0;
  }
}

extern "C" void xytoad_(const double *x, double *a) {
  auto X = [x](int i, int k) { return x[(i - 1) + 2 * (k - 1)]; };
  auto A = [a](int i, int k) -> double & { return a[(i - 1) + 2 * (k - 1)]; };
  const double det = X(1, 1) * X(2, 2) - X(1, 2) * X(2, 1);
  if (det == 0.0 || !std::isfinite(det)) {
    // Singular constants (a failed fit leaves them all 0): give zero
    // inverse constants instead of infinities.
    std::fputs(" Zero determinant from XYTOAD\n", stdout);
    for (int i = 1; i <= 2; ++i)
      for (int k = 1; k <= 3; ++k) A(i, k) = 0.0;
    return;
  }
  const double x11 = X(1, 1), x21 = X(2, 1), x12 = X(1, 2), x22 = X(2, 2);
  const double x13 = X(1, 3), x23 = X(2, 3);
  A(1, 1) = x22 / det;
  A(1, 2) = -x12 / det;
  A(2, 1) = -x21 / det;
  A(2, 2) = x11 / det;
  A(1, 3) = (x12 * x23 - x13 * x22) / det;
  A(2, 3) = (x13 * x21 - x11 * x23) / det;
}

extern "C" void correctdist_(float *xi, float *xn) {
  const float r = std::sqrt(*xi * *xi + *xn * *xn);
  float f = 1.0f;
  if (r != 0.0f) f = dist1 / r + 1.0f + dist2 + r * dist3 + (r * dist4) * r;
  *xi *= f;
  *xn *= f;
}
