#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <astro/sexagesimal.h>

#include "pointcal.h"

namespace fs = std::filesystem;
using pcal::pointcal;

TEST(DateEpoch, IsoAndDayMonthYear) {
  struct {
    const char* text;
    double want;
  } cases[] = {
      {"= '2011-09-20'", 2011.7}, {"= '20/09/11'", 2011.7},  // day/month/two-digit year
      {"= '20/09/99'", 1999.7},   {"= '01/01/50'", 2050.0},
      {"= '01/01/51'", 1951.0},   {"= '2026-12-31T23:59:59'", 2027.0},
      {"= '2000-01-01'", 2000.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(pcal::date_epoch(c.text).value_or(0), c.want, 1e-9) << c.text;
  // No real date: no epoch (the epoch of 'garbage' would otherwise be 1999.9).
  for (const char* t : {"= 'garbage'", "= '99999999-99-99'", "= '2011-02-30'", ""})
    EXPECT_FALSE(pcal::date_epoch(t)) << t;
}

namespace {
pointcal flagged(std::array<int, 4> w, std::array<double, 4> ra, std::array<double, 4> de = {}) {
  pointcal p;
  p.w = w;
  p.x = ra;
  p.y = de;
  return p;
}
}  // namespace

TEST(MeanPointing, Pairs) {
  struct {
    std::array<int, 4> w;
    std::array<double, 4> ra, de;
    bool ok;
    double ra_want, de_want;
    std::array<int, 4> w_after;
  } cases[] = {
      {{0, 1, 1, 0}, {0, 5.4, 5.6, 0}, {0, 29, 31, 0}, true, 5.5, 30, {0, 1, 1, 0}},
      {{0, 0, 1, 0}, {0, 0, 5.6, 0}, {0, 0, 31, 0}, false, 0, 0, {0, 0, 1, 0}},
      // CCD 1 failed: CCD 4's centre does not enter the mean
      {{0, 1, 1, 1}, {0, 5.4, 5.6, 9}, {0, 29, 31, 50}, true, 5.5, 30, {0, 1, 1, 0}},
      {{1, 0, 1, 1}, {5.3, 0, 9, 5.7}, {28, 0, 50, 32}, true, 5.5, 30, {1, 0, 0, 1}},
      {{1, 1, 1, 1}, {5.3, 5.4, 5.6, 5.7}, {28, 29, 31, 32}, true, 5.5, 30, {1, 1, 1, 1}},
      // near 0 h: no jump by 12 hours, whichever side comes first
      {{0, 1, 1, 0}, {0, 0.01, 23.99, 0}, {0, 20, 20, 0}, true, 0, 20, {0, 1, 1, 0}},
      {{0, 1, 1, 0}, {0, 23.99, 0.01, 0}, {0, 20, 20, 0}, true, 0, 20, {0, 1, 1, 0}},
      {{1, 1, 1, 1}, {23.98, 0.01, 23.99, 0.04}, {0, 0, 0, 0}, true, 0.005, 0, {1, 1, 1, 1}},
      {{1, 1, 1, 1}, {23.97, 23.98, 0.01, 23.99}, {0, 0, 0, 0}, true, 23.9875, 0, {1, 1, 1, 1}},
      // only pair 1-4 complete, across 0 h
      {{1, 0, 0, 1}, {23.99, 0, 0, 0.03}, {0, 0, 0, 0}, true, 0.01, 0, {1, 0, 0, 1}},
      {{1, 0, 0, 1}, {0.01, 0, 0, 23.95}, {0, 0, 0, 0}, true, 23.98, 0, {1, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    pointcal p = flagged(c.w, c.ra, c.de);
    ASSERT_EQ(pcal::mean_pointing(p), c.ok);
    if (!c.ok) continue;
    EXPECT_NEAR(p.cal_ra, c.ra_want, 1e-9) << c.ra[0] << " " << c.ra[1];
    EXPECT_GE(p.cal_ra, 0);
    EXPECT_LT(p.cal_ra, 24);
    EXPECT_NEAR(p.cal_de, c.de_want, 1e-9);
    EXPECT_EQ(p.w, c.w_after);
  }
}

TEST(MeanPointing, AboutThePoles) {
  // Centres as the calibration wrote them (pointcal's CCD lines) for generated frames pointed at
  // 6 h: the RA offsets span hours, and a pole-side CCD carried past the pole is written from
  // the other side. All four CCDs, and the pair 2-3 alone.
  struct {
    double dec;
    std::array<const char*, 4> ra, de;
  } cases[] = {
      {89.75,
       {"22:20:13.123", "10:15:10.670", "13:44:47.969", "01:39:44.513"},
       {"89:59:30.53", "89:29:03.52", "89:59:03.52", "89:29:30.52"}},
      {89.9,
       {"04:50:38.687", "16:37:56.553", "07:22:03.381", "19:09:21.320"},
       {"89:50:30.52", "89:38:03.52", "89:50:03.52", "89:38:30.53"}},
      {-89.9,
       {"16:50:38.629", "04:37:56.573", "19:22:03.419", "07:09:21.557"},
       {"-89:38:30.52", "-89:50:03.52", "-89:38:03.52", "-89:50:30.51"}},
  };
  for (const auto& c : cases)
    for (std::array<int, 4> w : {std::array<int, 4>{1, 1, 1, 1}, {0, 1, 1, 0}}) {
      pointcal p;
      p.w = w;
      for (int k = 0; k < 4; ++k) p.x[k] = astro::chs(c.ra[k]), p.y[k] = astro::chs(c.de[k]);
      ASSERT_TRUE(pcal::mean_pointing(p)) << c.dec;
      // within 0.1 arcsec on the sky
      EXPECT_NEAR(pcal::ra_difference(p.cal_ra, 6) * 54000 * std::cos(c.dec * M_PI / 180), 0, 0.1)
          << c.dec << " " << w[0];
      EXPECT_NEAR((p.cal_de - c.dec) * 3600, 0, 0.1) << c.dec << " " << w[0];
    }
  // A mean just past the pole (centres further apart than the layout puts them) is written from
  // the other side, 12 hours on: CCDs 2 and 3 on one meridian, the pole-side one written from
  // across the pole; in each hemisphere.
  struct {
    std::array<double, 4> ra, de;
    double ra_want, de_want;
  } past[] = {
      {{0, 6, 18, 0}, {0, 89.72, 89.7, 0}, 18, 89.99},
      {{0, 18, 6, 0}, {0, -89.7, -89.72, 0}, 18, -89.99},
  };
  for (const auto& c : past) {
    pointcal p = flagged({0, 1, 1, 0}, c.ra, c.de);
    ASSERT_TRUE(pcal::mean_pointing(p)) << c.de[1];
    EXPECT_NEAR(p.cal_ra, c.ra_want, 1e-9) << c.de[1];
    EXPECT_NEAR(p.cal_de, c.de_want, 1e-9) << c.de[1];
  }
  // Centres that put the pointing on the pole (or beyond) give none.
  pointcal p = flagged({0, 1, 1, 0}, {0, 1, 13, 0}, {0, 89.8, 89.8, 0});
  EXPECT_FALSE(pcal::mean_pointing(p));
}

TEST(RaDifference, IntoHalfOpenTwelve) {
  EXPECT_NEAR(pcal::ra_difference(5.5 + 10 / 3600.0, 5.5) * 3600, 10, 1e-9);
  EXPECT_NEAR(pcal::ra_difference(23.999, 0.001) * 3600, -7.2, 1e-6);
  EXPECT_NEAR(pcal::ra_difference(0.001, 23.999) * 3600, 7.2, 1e-6);
  EXPECT_DOUBLE_EQ(pcal::ra_difference(12, 0), 12);
  EXPECT_DOUBLE_EQ(pcal::ra_difference(0, 12), 12);
  EXPECT_DOUBLE_EQ(pcal::ra_difference(3, 3), 0);
}

class InTmp : public ::testing::Test {
 protected:
  void SetUp() override {
    old = fs::current_path();
    dir = fs::temp_directory_path() / ("pointcal_test." + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(old);
    fs::remove_all(dir);
  }
  static void touch(const std::string& n) { std::ofstream(n) << "x"; }
  fs::path old, dir;
};

TEST_F(InTmp, CleanupRemovesExactlyItsFiles) {
  for (const char* n : {"d5534.0045_1.fit", "d5534.0045_2.fit", "d5534.0045_3.fit",
                        "d5534.0045_4.fit", "test.cat", "d5534.0045_5.fit", "d5534.0046_1.fit",
                        "e5534.0045_1.fit", "e5534.0045_2.fit", "d5534.0045.fits", "test.cat2"})
    touch(n);
  pointcal p;
  p.f1 = "d5534.0045";
  p.reduced_stem = "e5534.0045";
  pcal::cleanup(p);
  std::set<std::string> left;
  for (auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename());
  // The lock file through which runs in one folder take turns on test.cat stays.
  EXPECT_EQ(left, (std::set<std::string>{"d5534.0045_5.fit", "d5534.0046_1.fit", "e5534.0045_1.fit",
                                         "e5534.0045_2.fit", "d5534.0045.fits", "test.cat2",
                                         "test.cat.lock"}));
  pcal::cleanup(p);  // nothing left to remove: no complaint, nothing else touched
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 7);
}
