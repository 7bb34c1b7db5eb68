// Transforms against worked values: dates, precession, projection, plate
// inversion and both sexagesimal forms.
#include <astro/sexagesimal.h>
#include <astro/transforms.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace astro;

// Formats v through toms2 into a stack buffer of toms2_size and returns it; the cases below show k
// = 1 giving hours wrapped into the day with three decimals, and k = 0 a signed value with two.
std::string fmt2(double v, int k) {
  char t[toms2_size];
  toms2(v, t, k);
  return t;
}

// Same as fmt2 through toms1, whose form carries one decimal fewer in the seconds.
std::string fmt1(double v, int k) {
  char t[toms1_size];
  toms1(v, t, k);
  return t;
}

TEST(AstroTransforms, JulianDates) {
  EXPECT_EQ(fjd(1992, 12, 31), 2448987.5);
  EXPECT_EQ(fjd(2000, 1, 1), 2451544.5);
  double jd;
  astjuy(2000.0, &jd);
  EXPECT_EQ(jd, 2451544.5);
  astjuy(1950.0, &jd);
  EXPECT_EQ(jd, 2433282.5);
  // The fraction counts 365.25 days from January 1: 2451544.5 + 0.5 * 365.25 = 2451727.125, though
  // 2000 has 366 days.
  astjuy(2000.5, &jd);
  EXPECT_EQ(jd, 2451727.125);
}

// Years no whole number holds give no date, and no precessed position, instead
// of an overflowing conversion; the text of such a position is the no-value mark.
TEST(AstroTransforms, NoDateBeyondTheYears) {
  for (double e : {1e308, -1e308, 1e19, -1e19, 1e9, std::nan("")}) {
    double jd = 0, r = 0, d = 0;
    astjuy(e, &jd);
    EXPECT_TRUE(std::isnan(jd)) << e;
    astprs2(5.5, 30, 2000, &r, &d, e);
    EXPECT_TRUE(std::isnan(r) && std::isnan(d)) << e;
    char text[toms2_size];
    // A NaN right ascension still fills the buffer, with the no-value mark.
    toms2(r, text, 1);
    EXPECT_STREQ(text, " **:**:**") << e;
  }
  double jd;
  // Just below the 1e9 case above, so the limit on years lies between the two.
  astjuy(999999999.0, &jd);
  EXPECT_TRUE(std::isfinite(jd));
}

TEST(AstroTransforms, SexagesimalLongForm) {
  struct Case {
    double v;
    int k;
    const char* want;
  } cases[] = {
      {12.5, 1, " 12:30:00.000"},
      {-0.5, 0, "-00:30:00.00"},
      {5.999999999, 1, " 06:00:00.000"},
      {23.99999999, 1, " 24:00:00.000"},
      {25.5, 1, " 01:30:00.000"},
      {24.0, 1, " 24:00:00.000"},
      {-1.0, 1, " 23:00:00.000"},
      {5.5 + 1.0 / 3600 * 7.25, 1, " 05:30:07.250"},
      {-30.5 - 1.0 / 3600 * 0.5, 0, "-30:30:00.50"},
      {89.99999999, 0, " 90:00:00.00"},
      {-0.0, 0, " 00:00:00.00"},  // a zero, with no sign in the seconds
      {-0.0, 1, " 00:00:00.000"},
  };
  // Rounding runs after the wrap and is not wrapped again: 23.99999999 wraps to itself and then
  // carries up to 24:00:00.000.
  for (const auto& c : cases) EXPECT_EQ(fmt2(c.v, c.k), c.want) << c.v;
}

TEST(AstroTransforms, SexagesimalShortForm) {
  EXPECT_EQ(fmt1(12.5, 1), " 12:30:00.00");
  EXPECT_EQ(fmt1(-0.5, 0), "-00:30:00.0");
  EXPECT_EQ(fmt1(5.999999999, 1), " 06:00:00.00");
  // 15 / 54000 h is one second, so this is one second before 0 h, wrapped into the day.
  EXPECT_EQ(fmt1(-15.0 / 54000, 1), " 23:59:59.00");
  // A thousandth of a second before 0 h wraps to 23:59:59.999, which two decimals round up to
  // 24:00:00.00.
  EXPECT_EQ(fmt1(-0.001 / 3600, 1), " 24:00:00.00");  // wrapped, then the carry
  EXPECT_EQ(fmt1(1.0 - 30.0 / 3600, 0), " 00:59:30.0");
  EXPECT_EQ(fmt1(-0.0, 0), " 00:00:00.0");
}

TEST(AstroTransforms, SexagesimalNeverOverrunsItsBuffer) {
  char t[toms2_size + 8];
  std::memset(t, 'x', sizeof t);
  // 1e30 cannot fit the form; what matters is that the text ends inside toms2_size and the byte
  // just past it keeps its 'x'.
  toms2(1e30, t, 0);
  EXPECT_LE(std::strlen(t), toms2_size - 1);
  EXPECT_EQ(t[toms2_size], 'x');
  toms2(std::nan(""), t, 1);
  EXPECT_LE(std::strlen(t), toms2_size - 1);
  char s[toms1_size + 4];
  std::memset(s, 'x', sizeof s);
  toms1(-123456.0, s, 0);
  EXPECT_LE(std::strlen(s), toms1_size - 1);
  EXPECT_EQ(s[toms1_size], 'x');
}

TEST(AstroTransforms, PrecessionRoundTripAndIdentity) {
  double r, d;
  // Equal epochs must hand back the input exactly, not merely close to it.
  astprs2(5.5, 30.0, 1987.3, &r, &d, 1987.3);
  EXPECT_EQ(r, 5.5);
  EXPECT_EQ(d, 30.0);
  astprs2(5.5, 30.0, 2000, &r, &d, 2000.0);
  EXPECT_EQ(r, 5.5);
  EXPECT_EQ(d, 30.0);
  for (double ra : {0.01, 5.5, 12.0, 23.99}) {
    for (double dec : {-80.0, -20.0, 0.0, 30.0, 85.0}) {
      double r1, d1, r2, d2;
      astprs2(ra, dec, 2000, &r1, &d1, 1950);
      astprs2(r1, d1, 1950, &r2, &d2, 2000);
      // std::remainder maps the difference into -12..12 h, so a result wrapped past 0 h still
      // compares as near; 15 cos dec turns hours into degrees on the sky.
      double dr = std::remainder(r2 - ra, 24.0);
      EXPECT_NEAR(dr * 15 * std::cos(dec * cy), 0, 1e-12);
      EXPECT_NEAR(d2, dec, 1e-12);
    }
  }
  // a right ascension that precesses below 0 h is wrapped
  astprs2(0.01, 0.0, 2000, &r, &d, 1950);
  EXPECT_NEAR(r, 23.9673, 5e-4);
  EXPECT_NEAR(d, -0.2784, 5e-4);
}

TEST(AstroTransforms, MatrixIsOrthogonalAndStoredByColumn) {
  double r[9];
  // Each run of three values is one column; the dot products of every pair of columns give 1 on
  // the diagonal and 0 elsewhere.
  astrox(r, 2050.0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += r[3 * i + k] * r[3 * j + k];
      EXPECT_NEAR(s, i == j ? 1 : 0, 1e-15);
    }
  // P33 = cos theta, P13 = -cos z sin theta (negative for a later epoch)
  EXPECT_LT(r[6], 0);
  EXPECT_GT(r[2], 0);  // P31 = cos zeta sin theta
}

TEST(AstroTransforms, ProjectionBothWays) {
  double xi, xn, ra, de;
  // The tangent point itself projects to the origin.
  standc(1.3, 0.5, 1.3, 0.5, &xi, &xn);
  EXPECT_EQ(xi, 0);
  EXPECT_EQ(xn, 0);
  for (double rc : {0.0, 1.0, 3.0, 6.2}) {
    for (double dc : {-1.4, -0.3, 0.0, 0.52, 1.5}) {
      astand(rc, dc, 0, 0, &ra, &de);
      EXPECT_NEAR(ra, rc, 1e-14);
      EXPECT_NEAR(de, dc, 1e-14);
      standc(rc, dc, rc + 0.004, dc - 0.003, &xi, &xn);
      EXPECT_GT(xi, 0);  // xi grows with right ascension
      astand(rc, dc, xi, xn, &ra, &de);
      // Angles are in radians here, so the wrap is by 2π.
      EXPECT_NEAR(std::remainder(ra - (rc + 0.004), 2 * pi), 0, 1e-12);
      EXPECT_NEAR(de, dc - 0.003, 1e-12);
    }
  }
  // A small negative xi at 0 h comes back wrapped just under 2π, not as a negative angle.
  astand(0.0, 0.2, -0.001, 0, &ra, &de);  // just west of 0 h
  EXPECT_GT(ra, 6.28);
  EXPECT_LT(ra, 2 * pi);
}

TEST(AstroTransforms, PlateInversionMapsBack) {
  // the nominal constants of the camera types 0, 4, 5, 6 and 8
  const double plates[][6] = {
      {-8.284e-6, -2.4e-7, 2.4e-7, -8.284e-6, 0.00824 * 2, 0.00874 * 2},
      {-8.3e-6, -2.21e-7, 2.21e-7, -8.3e-6, 0.00872, 0.00826},
      {-8.287e-6, 1.18e-7, -1.18e-7, -8.287e-6, 0.00861, 0.00837},
      {-6.63e-6, -3.467e-7, 3.467e-7, -6.63e-6, 0.01288, 0.01428},
      {-2.193e-6, 2.184e-8, 2.184e-8, 2.193e-6, 0.004457, -0.004475},
  };
  for (const auto& a8 : plates) {
    double b8[6];
    // b8 inverts the affine plate solution in the same layout, so standard coordinates from a8
    // must map back to the pixel they came from.
    xytoad(a8, b8);
    for (double x : {1.0, 2048.0, 4096.0}) {
      for (double y : {1.0, 2016.0, 4032.0}) {
        double xi = a8[0] * x + a8[2] * y + a8[4];
        double eta = a8[1] * x + a8[3] * y + a8[5];
        EXPECT_NEAR(b8[0] * xi + b8[2] * eta + b8[4], x, 1e-9);
        EXPECT_NEAR(b8[1] * xi + b8[3] * eta + b8[5], y, 1e-9);
      }
    }
  }
}

}  // namespace
