// Plate model: least-squares fit, its inverse, precession and projection,
// called by reference as a Fortran or C caller does.
#include <pgf/pgf.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Plate constants in storage order A81 ... A86 (xi = A81 x + A83 y + A85,
// eta = A82 x + A84 y + A86), a 0.29 arcsec pixel turned slightly.
const double kTrue[6] = {1.40e-6, 2.1e-8, -1.9e-8, 1.41e-6, -2.87e-3, -2.81e-3};

void forward(const double *c, double x, double y, double &xi, double &eta) {
  xi = c[0] * x + c[2] * y + c[4];
  eta = c[1] * x + c[3] * y + c[5];
}

struct StarList {
  std::vector<double> ad, xy;
  std::vector<unsigned char> w;
  void add(double x, double y, unsigned char flag, const double *c = kTrue) {
    double xi, eta;
    forward(c, x, y, xi, eta);
    xy.push_back(x);
    xy.push_back(y);
    ad.push_back(xi);
    ad.push_back(eta);
    w.push_back(flag);
  }
  int n() const { return static_cast<int>(w.size()); }
};

TEST(PgfPlate, RecoversExactAffineMapIgnoringUnflaggedStars) {
  StarList s;
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 6; ++j) s.add(37.0 + 600.0 * i, 55.0 + 790.0 * j, 1);
  s.add(2048.0, 2016.0, 1);  // a duplicate counts twice and changes nothing
  s.add(2048.0, 2016.0, 1);
  // Stars with flags other than exactly 1 carry wild positions: they must not count.
  const double wild[6] = {3e-6, 0, 0, 3e-6, 0.5, -0.5};
  for (unsigned char flag : {0, 2, 255}) s.add(1000.0 + flag, 3000.0, flag, wild);

  double c[12];
  for (double &v : c) v = 99.0;
  int n = s.n(), nc = 3;
  plate_(s.ad.data(), s.xy.data(), s.w.data(), &n, c, &nc);

  // Slopes to 1e-13 rad/pixel, offsets to the single precision of the targets.
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(c[k], kTrue[k], k < 4 ? 1e-13 : 3e-10) << k;
  for (int k = 6; k < 12; ++k) EXPECT_EQ(c[k], 99.0) << "columns above nc are not touched";
  // Over the whole CCD the fitted map agrees to the single-precision targets.
  for (double x : {1.0, 2048.0, 4096.0})
    for (double y : {1.0, 2016.0, 4032.0}) {
      double xi0, eta0, xi1, eta1;
      forward(kTrue, x, y, xi0, eta0);
      forward(c, x, y, xi1, eta1);
      EXPECT_NEAR(xi1, xi0, 1e-9);
      EXPECT_NEAR(eta1, eta0, 1e-9);
    }

  // Star order does not matter.
  StarList r;
  for (int l = s.n() - 1; l >= 0; --l) {
    r.xy.insert(r.xy.end(), {s.xy[2 * l], s.xy[2 * l + 1]});
    r.ad.insert(r.ad.end(), {s.ad[2 * l], s.ad[2 * l + 1]});
    r.w.push_back(s.w[l]);
  }
  double c2[12] = {};
  plate_(r.ad.data(), r.xy.data(), r.w.data(), &n, c2, &nc);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(c2[k], c[k], 1e-12 * std::fabs(c[k]) + 1e-15);

  // Columns 4 to 6 have no basis term: asked for, they come back 0.
  double c6[12];
  for (double &v : c6) v = 99.0;
  int six = 6;
  plate_(s.ad.data(), s.xy.data(), s.w.data(), &n, c6, &six);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(c6[k], c[k]);
  for (int k = 6; k < 12; ++k) EXPECT_EQ(c6[k], 0.0);
}

TEST(PgfPlate, InverseMapsBackToThePixel) {
  double c[12] = {}, a[12];
  std::memcpy(c, kTrue, sizeof kTrue);
  for (double &v : a) v = 7.0;
  xytoad_(c, a);
  for (double x : {1.0, 1234.5, 4096.0})
    for (double y : {1.0, 3000.25, 4032.0}) {
      double xi, eta;
      forward(kTrue, x, y, xi, eta);
      EXPECT_NEAR(a[0] * xi + a[2] * eta + a[4], x, 1e-9);
      EXPECT_NEAR(a[1] * xi + a[3] * eta + a[5], y, 1e-9);
    }
  for (int k = 6; k < 12; ++k) EXPECT_EQ(a[k], 7.0) << "columns 4 to 6 are not written";
}

TEST(PgfPlate, NoFlaggedStarGivesZeroConstantsAndNoInfinityDownstream) {
  StarList s;
  s.add(10, 20, 0);
  s.add(30, 40, 2);
  double c[12];
  for (double &v : c) v = 5.0;
  int n = s.n(), nc = 3;
  testing::internal::CaptureStdout();
  plate_(s.ad.data(), s.xy.data(), s.w.data(), &n, c, &nc);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " Zero determinant from SOLVE\n Zero determinant from SOLVE\n");
  for (int k = 0; k < 6; ++k) EXPECT_EQ(c[k], 0.0);

  // Inverting the failed fit gives defined (zero) constants.
  double a[12];
  for (double &v : a) v = 5.0;
  testing::internal::CaptureStdout();
  xytoad_(c, a);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " Zero determinant from XYTOAD\n");
  for (int k = 0; k < 6; ++k) EXPECT_EQ(a[k], 0.0);

  int zero = 0;
  testing::internal::CaptureStdout();
  plate_(s.ad.data(), s.xy.data(), s.w.data(), &zero, c, &nc);
  testing::internal::GetCapturedStdout();
  for (int k = 0; k < 6; ++k) EXPECT_EQ(c[k], 0.0);
}

TEST(PgfPlate, Solve8PivotsAndReportsSingularColumn) {
  // Column-major 6 x 6; the first pivot must come from row 2.
  double a[36] = {};
  auto A = [&a](int r, int k) -> double & { return a[(r - 1) + 6 * (k - 1)]; };
  A(1, 1) = 0;
  A(1, 2) = 1;
  A(1, 3) = 2;
  A(2, 1) = 3;
  A(2, 2) = 1;
  A(2, 3) = 0;
  A(3, 1) = 1;
  A(3, 2) = 0;
  A(3, 3) = 1;
  double b[6] = {1 + 2 * 2, 3 * 1 + 1, 1 + 2, 0, 0, 0};  // solution (1, 1, 2)
  int m = 3;
  solve8_(a, b, &m);
  EXPECT_NEAR(b[0], 1.0, 1e-14);
  EXPECT_NEAR(b[1], 1.0, 1e-14);
  EXPECT_NEAR(b[2], 2.0, 1e-14);

  double z[36] = {};
  z[6] = 1;  // column 1 all zero
  double bz[6] = {4, 5, 6, 7, 8, 9};
  testing::internal::CaptureStdout();
  solve8_(z, bz, &m);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " Zero determinant from SOLVE\n");
  EXPECT_EQ(bz[0], 0.0);
  EXPECT_EQ(bz[1], 0.0);
  EXPECT_EQ(bz[2], 0.0);
  EXPECT_EQ(bz[3], 7.0);
}

TEST(PgfPrecession, JulianDatesOfFractionalYears) {
  struct {
    double year, jd;
  } cases[] = {{1950.0, 2433282.5}, {2000.0, 2451544.5}, {2000.5, 2451727.125}};
  for (auto &c : cases) EXPECT_DOUBLE_EQ(astjuy_(&c.year), c.jd) << c.year;
  // no whole year beyond a billion: no date rather than an overflowing conversion
  for (double e : {1e308, -1e19, 1e9}) EXPECT_TRUE(std::isnan(astjuy_(&e))) << e;
}

TEST(PgfPrecession, PublishedExampleWrapsBelowZero) {
  float r1 = 0.01f, d1 = 0.0f, e1 = 2000.0f, e2 = 1950.0f, r2, d2;
  astprs_(&r1, &d1, &e1, &r2, &d2, &e2);
  EXPECT_NEAR(r2, 23.9673f, 1e-4);
  EXPECT_NEAR(d2, -0.2784f, 1e-4);

  // and back again, to single precision
  float r3, d3;
  astprs_(&r2, &d2, &e2, &r3, &d3, &e1);
  EXPECT_NEAR(r3, 0.01f, 2e-5);
  EXPECT_NEAR(d3, 0.0f, 2e-4);
}

TEST(PgfPrecession, EqualEpochsReturnTheInputBitForBit) {
  float r1 = 5.123457f, d1 = -89.99f, e = 1987.3f, r2 = 0, d2 = 0;
  astprs_(&r1, &d1, &e, &r2, &d2, &e);
  EXPECT_EQ(std::memcmp(&r1, &r2, 4), 0);
  EXPECT_EQ(std::memcmp(&d1, &d2, 4), 0);
}

TEST(PgfPrecession, MatrixIsARotationStoredRowAfterRow) {
  double e = 1950.0, p[9];
  astrox_(&e, p);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double dot = 0;
      for (int k = 0; k < 3; ++k) dot += p[3 * i + k] * p[3 * j + k];
      EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-14);
    }
  // Towards 1950 the equinox point moves to negative y: P21 < 0, P12 = -P21.
  EXPECT_NEAR(p[3], -0.0111789, 1e-6);
  EXPECT_NEAR(p[1], 0.0111789, 1e-6);
}

TEST(PgfProjection, TangentPointAndRoundTrip) {
  float rc = 1.44f, dc = 0.5236f, xi, xn, ra, de;
  standc_(&rc, &dc, &rc, &dc, &xi, &xn);
  EXPECT_NEAR(xi, 0.0f, 1e-7);
  EXPECT_NEAR(xn, 0.0f, 1e-7);
  float zero = 0.0f;
  astand_(&rc, &dc, &zero, &zero, &ra, &de);
  EXPECT_NEAR(ra, rc, 1e-6);
  EXPECT_NEAR(de, dc, 1e-6);

  float ra0 = 1.452f, de0 = 0.5101f;
  standc_(&rc, &dc, &ra0, &de0, &xi, &xn);
  astand_(&rc, &dc, &xi, &xn, &ra, &de);
  EXPECT_NEAR(ra, ra0, 2e-6);
  EXPECT_NEAR(de, de0, 2e-6);
}

TEST(PgfProjection, RightAscensionIsNotWrapped) {
  float rc = 0.0f, dc = 0.3f, xi = -0.001f, xn = 0.0f, ra, de;
  astand_(&rc, &dc, &xi, &xn, &ra, &de);
  EXPECT_LT(ra, 0.0f);
  EXPECT_NEAR(ra, -0.001f / std::cos(0.3f), 1e-6);
}

TEST(PgfDistortion, RadialFactor) {
  float xi = 0.0f, xn = 0.0f;
  correctdist_(&xi, &xn);
  EXPECT_EQ(xi, 0.0f);
  EXPECT_EQ(xn, 0.0f);
  // r = 0.01: factor 1 + 6.66661e-6 - 0.00469485 - 8.64714e-5 + 0.0140871 = 1.00931245
  xi = 0.006f;
  xn = 0.008f;
  correctdist_(&xi, &xn);
  EXPECT_NEAR(xi, 0.006f * 1.00931245f, 1e-9);
  EXPECT_NEAR(xn, 0.008f * 1.00931245f, 1e-9);
}

}  // namespace
