// Sun, Moon, horizon, airmass, ecliptic and galactic values and the reddening
// map lookups, against worked values and small map fixtures.
#include <astro/sky.h>
#include <astro/transforms.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace {

using namespace astro;
namespace fs = std::filesystem;

TEST(AstroSky, SunAndMoonLongitudes) {
  double want = 280.46 + 1.915 * std::sin(357.528 * cy) + 0.02 * std::sin(715.056 * cy);
  EXPECT_NEAR(sunlamda(2451545.0), want, 1e-9);
  EXPECT_NEAR(sunlamda(2451545.0), 280.38, 0.01);
  // before J2000 the fractions are negative and so may be the angles
  EXPECT_LT(sunlamda(2451545.0 - 300), 0);
  double lam, bet;
  moon2(2451545.0, &lam, &bet);
  EXPECT_GE(lam, 0);
  EXPECT_LT(lam, 360);
  EXPECT_LE(std::fabs(bet), 5.3);
}

TEST(AstroSky, EclipticBothWays) {
  double lam, bet;
  ad_lb2(0, 0, &lam, &bet);
  EXPECT_NEAR(lam, 0, 1e-12);
  EXPECT_NEAR(bet, 0, 1e-12);
  ad_lb2(6, 0, &lam, &bet);
  EXPECT_NEAR(lam, 90, 1e-9);
  EXPECT_NEAR(bet, -23.44, 0.01);
  for (double ra : {0.5, 5.5, 13.0, 23.7}) {
    for (double dec : {-60.0, 0.0, 30.0}) {
      double r, d;
      ad_lb2(ra, dec, &lam, &bet);
      lb_ad(lam, bet, &r, &d);
      // the rounded obliquity terms (0.9175^2 + 0.3978^2 != 1) cost up to 0.02 degrees
      EXPECT_NEAR(std::remainder(r - ra, 24.0) * 15 * std::cos(dec * cy), 0, 0.02);
      EXPECT_NEAR(d, dec, 0.02);
    }
  }
}

TEST(AstroSky, HorizonAndAirmass) {
  const double lat = 31.962916666666665;
  Horizon h{5.0, std::sin(lat * cy), std::cos(lat * cy)};
  double az, alt;
  ad_azl(5.0, 10.0, h, &az, &alt);  // on the meridian south of the zenith
  EXPECT_NEAR(az, 0, 1e-9);
  EXPECT_NEAR(alt, 90 - (lat - 10), 1e-9);
  ad_azl(5.0 - 6, 0.0, h, &az, &alt);  // six hours west
  EXPECT_NEAR(az, 90, 1e-9);
  for (double ra : {1.0, 4.0, 7.5}) {
    double r, d;
    ad_azl(ra, 20.0, h, &az, &alt);
    azl_ad(az, alt, h, &r, &d);
    EXPECT_NEAR(r, ra, 1e-9);
    EXPECT_NEAR(d, 20.0, 1e-9);
  }
  EXPECT_NEAR(xmass(0, lat * cy, h), 1.0, 1e-12);
  Horizon eq{0, 0, 1};
  EXPECT_NEAR(xmass(60 * cy, 0, eq), 2 - 0.0018167 - 0.002875 - 0.0008083, 1e-9);
}

TEST(AstroSky, GalacticPoleAndCentre) {
  double l, b;
  galactic(192.25 * cy, 27.4 * cy, &l, &b);  // the B1950 pole of the formula
  EXPECT_NEAR(b, 90, 1e-6);
  galactic(282.25 * cy, 0, &l, &b);  // the ascending node
  EXPECT_NEAR(l, 33, 1e-9);
  EXPECT_NEAR(b, 0, 1e-9);
}

TEST(AstroSky, MoonDistanceStaysDefinedWithTheMoonInTheField) {
  const double lat = 31.962916666666665;
  int bad = 0;
  for (int i = 0; i < 48; ++i) {
    double ut = i * 0.5;
    double jd = fjd(2011, 9, 20) + ut / 24;
    double lam, bet, ra, dec;
    moon2(jd, &lam, &bet);
    lb_ad(lam, bet, &ra, &dec);
    Horizon h{ut * 1.0027379093 + 3.0 + i, std::sin(lat * cy), std::cos(lat * cy)};
    double phase, az, alt, dist;
    // the frame centre on the Moon (epoch 2000: no precession between them)
    getmxy(ra, dec, 2000, 2011, 9, 20, ut, h, &phase, &az, &alt, &dist);
    EXPECT_TRUE(std::isfinite(dist)) << ut;
    bad += !(dist < 1e-5);
    EXPECT_GE(phase, 0);
    EXPECT_LT(phase, 29.53);
  }
  EXPECT_EQ(bad, 0);
}

// Writes a reddening map whose band cells hold row * 10000 + column and whose
// caps are 0 except for the cells named.
class Redden : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("astro_redden_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void write_map(std::size_t bytes = 1071240 + 201 * 804) {
    std::vector<std::int32_t> v(bytes / 4, 0);
    for (int part = 0; part < 2; ++part)
      for (int r = 1; r <= 94; ++r)
        for (int c = 1; c <= 1200; ++c) {
          std::size_t at = (part * 451200 + (r - 1) * 4800 + (c - 1) * 4) / 4;
          if (at < v.size()) v[at] = (part ? 1000000 : 0) + r * 10000 + c;
        }
    auto cap = [&](long base, int r, int c, int q) {
      std::size_t at = (base + (r - 1) * 804 + (c - 1) * 4) / 4;
      if (at < v.size()) v[at] = q;
    };
    cap(902400, 101, 101, 5000);  // north pole
    cap(902400, 134, 101, 6000);  // l = 90, b = 80
    cap(1071240, 101, 68, 7000);  // l = 180, b = -80
    std::ofstream(dir / "burstein.red", std::ios::binary)
        .write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(bytes));
  }
  // The extinction at (l, b) from the map in folder d; nothing when it gave none.
  static std::optional<double> extinction(double l, double b, const fs::path& d) {
    double e = 0;
    if (redden(l, b, d.string(), e) != MapRead::ok) return std::nullopt;
    return e;
  }
  static int cell(double ext) { return static_cast<int>(std::lround((ext - 0.005) * 1000 / 4)); }
  static double cap_ext(int q) {
    int v = static_cast<int>(0.5 + 1000 * static_cast<float>(q * 0.357 / 10000 - 0.0372));
    return static_cast<float>(v) * 4 / 1000 + 0.005;
  }
};

TEST_F(Redden, LowLatitudeNeedsNoMap) {
  for (double b : {5.0, -9.99, 0.0, 9.99}) {
    auto e = extinction(100, b, dir / "nowhere");
    ASSERT_TRUE(e);
    EXPECT_DOUBLE_EQ(*e, -0.99);
  }
}

TEST_F(Redden, BandRowsAndColumns) {
  write_map();
  struct Case {
    double l, b;
    int want;
  } cases[] = {
      {0, 10, 1000000 + 10000 + 1},            // northern band, row 1, column 1
      {359.9, 62, 1000000 + 880000 + 1200},    // row 88, column 1200
      {359.999, 30, 1000000 + 340000 + 1200},  // column 1201 clamped to the last
      {0, -10, 10000 + 1},                     // southern band
      {180, -40, 510000 + 601},
  };
  for (const auto& c : cases) {
    auto e = extinction(c.l, c.b, dir);
    ASSERT_TRUE(e) << c.l << " " << c.b;
    EXPECT_EQ(cell(*e), c.want) << c.l << " " << c.b;
  }
}

TEST_F(Redden, PolarCaps) {
  write_map();
  struct Case {
    double l, b;
    int q;
  } cases[] = {{0, 90, 5000}, {90, 80, 6000}, {180, -80, 7000}, {45, 70, 0}};
  for (const auto& c : cases) {
    auto e = extinction(c.l, c.b, dir);
    ASSERT_TRUE(e);
    EXPECT_NEAR(*e, cap_ext(c.q), 1e-6) << c.l << " " << c.b;
  }
}

// The cap cell comes from the sine and cosine of the single-precision angle
// taken in double precision: these positions lie where a float sine would
// round to the neighbouring row or column.
TEST_F(Redden, CapCellFromDoubleSineOfFloatAngle) {
  write_map();
  struct Case {
    double l, b;
    int r, c;
  } cases[] = {{106.22806999982124, 62.351399999999998, 189, 75},
               {310.54193000142618, 62.543199999999999, 31, 160}};
  int q = 4000;
  for (const auto& c : cases) {
    std::fstream f(dir / "burstein.red", std::ios::binary | std::ios::in | std::ios::out);
    // the cell wanted, and zero around it
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        std::int32_t v = dr == 0 && dc == 0 ? q : 0;
        f.seekp(902400 + (c.r + dr - 1) * 804L + (c.c + dc - 1) * 4L);
        f.write(reinterpret_cast<const char*>(&v), 4);
      }
    f.close();
    auto e = extinction(c.l, c.b, dir);
    ASSERT_TRUE(e);
    EXPECT_NEAR(*e, cap_ext(q), 1e-6) << c.l << " " << c.b;
    q += 1000;
  }
}

// Only the test for the plane takes the latitude in single precision: just
// past 62 degrees is cap, even where the single-precision value is 62.
TEST_F(Redden, CapJustPastTheBand) {
  write_map();
  std::fstream f(dir / "burstein.red", std::ios::binary | std::ios::in | std::ios::out);
  for (long base : {902400L, 1071240L}) {
    std::int32_t v = base == 902400L ? 8000 : 9000;
    f.seekp(base + (194 - 1) * 804L + (101 - 1) * 4L);
    f.write(reinterpret_cast<const char*>(&v), 4);
  }
  f.close();
  ASSERT_EQ(static_cast<float>(62.000001), 62.0f);
  auto n = extinction(90, 62.000001, dir);
  auto s = extinction(90, -62.000001, dir);
  ASSERT_TRUE(n && s);
  EXPECT_NEAR(*n, cap_ext(8000), 1e-6);
  EXPECT_NEAR(*s, cap_ext(9000), 1e-6);
}

TEST_F(Redden, MissingOrShortMapIsReported) {
  double e = 7;
  EXPECT_EQ(redden(10, 30, dir.string(), e), MapRead::missing);
  write_map(902400);  // the caps are missing
  EXPECT_EQ(redden(10, 80, dir.string(), e), MapRead::short_file);
  EXPECT_EQ(e, 7);
  EXPECT_EQ(redden(10, 30, dir.string(), e), MapRead::ok);
}

}  // namespace
