// UCAC3 zones into the chart star list, on small hand-made zone files.
#include <charts/ucac.h>

#include <astro/transforms.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "chartframe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tmpdir.h"

namespace {

struct Rec {
  double ra, dec, mag;
  int pmra = 0, pmdec = 0;
};

class Ucac : public InTmpDir {
 protected:
  std::vector<std::int32_t> index = std::vector<std::int32_t>(240 * 360);

  // Zone file z from records (sorted here) and its index column.
  void zone(int z, std::vector<Rec> recs) {
    std::sort(recs.begin(), recs.end(), [](const Rec& a, const Rec& b) { return a.ra < b.ra; });
    std::ofstream out(zone_name(z), std::ios::binary);
    for (const Rec& r : recs) {
      std::int32_t ra = static_cast<std::int32_t>(std::lround(r.ra * 15 * 3600000));
      std::int32_t spd = static_cast<std::int32_t>(std::lround((r.dec + 90) * 3600000));
      std::int16_t v[3] = {static_cast<std::int16_t>(std::lround(r.mag * 1000)),
                           static_cast<std::int16_t>(r.pmra), static_cast<std::int16_t>(r.pmdec)};
      out.write(reinterpret_cast<const char*>(&ra), 4);
      out.write(reinterpret_cast<const char*>(&spd), 4);
      out.write(reinterpret_cast<const char*>(v), 6);
    }
    for (int b = 0; b < 240; ++b)
      index[b * 360 + z - 1] = static_cast<std::int32_t>(std::count_if(
          recs.begin(), recs.end(), [&](const Rec& r) { return r.ra < (b + 1) * 0.1; }));
  }
  static std::string zone_name(int z) {
    char n[8];
    std::snprintf(n, sizeof n, "u%03d", z);
    return n;
  }
  charts::UcacQuery query() {
    charts::UcacQuery q;
    q.index = index;
    q.catdir = ".";
    return q;
  }
};

TEST_F(Ucac, WindowMagnitudeChartAndNumbers) {
  // zone 240 is 29.5 .. 30 degrees
  zone(240, {{5.3, 29.9, 12},    // outside the window in RA
             {5.49, 29.9, 12},   // in: record 2
             {5.5, 29.6, 12},    // below the window's declination
             {5.5, 29.95, 19},   // too faint
             {5.5, 29.95, -13},  // a galaxy: record 5
             {5.51, 29.99, 12},  // record 6
             {5.7, 29.9, 12}});
  zone(241, {{5.5, 30.1, 11}});
  charts::ChartFrame f = chart_frame(5.5, 30, 30);
  charts::StarList s(100, true);
  charts::ReadStats stats;
  ASSERT_TRUE(charts::read_ucac(f, query(), s, &stats));
  ASSERT_EQ(s.n, 4);
  EXPECT_EQ(s.no[0], 240000002);
  EXPECT_EQ(s.no[1], 240000005);
  EXPECT_EQ(s.ee[1], -13000);
  EXPECT_EQ(s.no[2], 240000006);
  EXPECT_EQ(s.no[3], 241000001);
  EXPECT_NEAR(s.aa[0], 5.49, 1e-9);
  EXPECT_NEAR(s.dd[0], 29.9, 1e-9);
  EXPECT_EQ(charts::catalogue_row(2, s, 1, 2000).substr(52), "g 13.000");
  // the bin below the window is skipped unread: a few probes, not all records
  EXPECT_LT(stats.bytes_read, 8u * 14u * 2u);
}

TEST_F(Ucac, IndexedAndUnindexedReadingsAgree) {
  std::vector<Rec> recs;
  for (int i = 0; i < 3000; ++i)
    recs.push_back({5 + i / 3000.0, 29.5 + (i % 97) / 194.0, 10.0 + i % 9});
  zone(240, recs);
  charts::ChartFrame f = chart_frame(5.5, 30, 30);
  charts::StarList a(5000, true), b(5000, true);
  charts::ReadStats sa, sb;
  ASSERT_TRUE(charts::cat_starmap(240, f, query(), a, &sa));
  std::fill(index.begin(), index.end(), 0);
  ASSERT_TRUE(charts::cat_starmap(240, f, query(), b, &sb));
  ASSERT_GT(a.n, 10);
  ASSERT_EQ(a.n, b.n);
  for (int i = 0; i < a.n; ++i) EXPECT_EQ(a.no[i], b.no[i]);
  EXPECT_LT(sa.bytes_read, 2 * sa.bytes_in_ra);
}

TEST_F(Ucac, WindowAcrossZeroHoursRestartsTheNumbering) {
  zone(220, {{0.005, 20, 12}, {0.012, 20, 12}, {12, 20, 12}, {23.985, 20, 12}, {23.995, 20, 12}});
  charts::ChartFrame f = chart_frame(23.999, 20.1, 30);
  charts::StarList s(100, true);
  ASSERT_TRUE(charts::cat_starmap(220, f, query(), s));
  ASSERT_EQ(s.n, 4);
  EXPECT_EQ(s.no[0], 220000004);
  EXPECT_EQ(s.no[1], 220000005);
  EXPECT_EQ(s.no[2], 220000001);
  EXPECT_EQ(s.no[3], 220000002);
}

TEST_F(Ucac, EmptyZoneEndsAndMissingZoneIsReported) {
  zone(240, {});
  charts::ChartFrame f = chart_frame(5.5, 29.8, 30);
  charts::StarList s(100, true);
  EXPECT_TRUE(charts::cat_starmap(240, f, query(), s));
  EXPECT_EQ(s.n, 0);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(charts::cat_starmap(239, f, query(), s));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "datafile not found! ./u239\n");
  // A folder or a FIFO in a zone file's place is unreadable, not an empty zone; the FIFO is
  // refused without waiting for a writer.
  ASSERT_EQ(mkdir("u238", 0777), 0);
  ASSERT_EQ(mkfifo("u237", 0666), 0);
  alarm(60);
  for (int z : {238, 237}) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(charts::cat_starmap(z, f, query(), s));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "datafile not found! ./u" + std::to_string(z) + "\n");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
  }
  alarm(0);
}

TEST_F(Ucac, PolarZonesAreReadWhole) {
  zone(360, {{0.5, 89.95, 12}, {6, 89.9, 12}, {13, 89.97, 12}, {20, 89.3, 12}});
  for (int z = 345; z < 360; ++z) zone(z, {});
  charts::ChartFrame f = chart_frame(3, 89.99, 60);
  charts::StarList s(100, true);
  ASSERT_TRUE(charts::read_ucac(f, query(), s));
  EXPECT_EQ(s.n, 3);
}

TEST_F(Ucac, FullListKeepsReplacingItsLastEntry) {
  zone(240, {{5.49, 29.9, 11}, {5.495, 29.9, 12}, {5.5, 29.9, 13}, {5.505, 29.9, 14}});
  charts::ChartFrame f = chart_frame(5.5, 29.8, 30);
  charts::StarList s(2, true);
  ASSERT_TRUE(charts::cat_starmap(240, f, query(), s));
  EXPECT_EQ(s.n, 2);
  EXPECT_EQ(s.ee[0], 11000);
  EXPECT_EQ(s.ee[1], 14000);
}

// A motion (east, north) carries a star along a great circle: the gnomonic
// coordinates of the moved position about the catalogue one are the motion
// itself, in radians. Near the pole too, where the centre's cosine would be far
// off; before precession, as the catalogue's motions are J2000 ones.
TEST_F(Ucac, ProperMotionWithTheStarsOwnDeclination) {
  struct Case {
    int z;
    Rec star;
    double rc, dc, epoch, obs_epoch;
  } cases[] = {{240, {5.5, 29.9, 12, 1000, -2000}, 5.5, 29.8, 2000, 2010},
               {360, {3, 89.95, 12, 400, -800}, 0, 89.9, 2000, 2025},
               {360, {15, 90, 12, 400, -800}, 0, 89.9, 2000, 2025},
               {1, {21, -89.8, 12, -300, 500}, 2, -89.5, 2050, 2000}};
  for (const auto& c : cases) {
    zone(c.z, {c.star});
    charts::ChartFrame f = chart_frame(c.rc, c.dc, 60);
    charts::UcacQuery q = query();
    q.epoch = c.epoch;
    q.obs_epoch = c.obs_epoch;
    charts::StarList s(10, true);
    ASSERT_TRUE(charts::cat_starmap(c.z, f, q, s));
    ASSERT_EQ(s.n, 1) << c.dc;
    double years = (c.obs_epoch > 2000 ? c.obs_epoch : c.epoch) - 2000;
    double e = years * 0.1 * c.star.pmra / 3600000 * astro::cy;
    double n = years * 0.1 * c.star.pmdec / 3600000 * astro::cy;
    double ra, de;
    astro::astand(c.star.ra * astro::cx, c.star.dec * astro::cy, e, n, &ra, &de);
    astro::astprs2(ra / astro::cx, de / astro::cy, 2000, &ra, &de, c.epoch);
    double miss =
        std::hypot(std::remainder(s.aa[0] - ra, 24) * 15 * std::cos(de * astro::cy), s.dd[0] - de) *
        3600;
    EXPECT_LT(miss, 1e-6) << c.dc;
  }
  // the same star at epoch 2000 without an observation epoch is unchanged
  zone(240, {{5.5, 29.9, 12, 1000, -2000}});
  charts::StarList s(10, true);
  ASSERT_TRUE(charts::cat_starmap(240, chart_frame(5.5, 29.8, 30), query(), s));
  EXPECT_EQ(s.aa[0], 5.5);
}

}  // namespace
