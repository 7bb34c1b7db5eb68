// Chart frame: position-line parser, window, projection, key rules.
#include <charts/chart.h>
#include <charts/keys.h>
#include <charts/ucac.h>

#include <astro/transforms.h>

#include <gtest/gtest.h>

#include "chartframe.h"

#include <cmath>

#include "starmap.h"

namespace {

TEST(Itohd, PositionLines) {
  struct Case {
    const char* text;
    double ra, dec, ep;
  } cases[] = {
      {"3:46:02.11 23:35:47.8 2000.0", 3.767253, 23.596611, 2000},
      {"3:46:02.11 -23:35:47.8", 3.767253, -23.596611, 0},
      {"0:0:0 -00:30:00", 0, -0.5, 0},
      {"'05:30:10.00' '+29:59:40.0'", 5.502778, 29.994444, 0},
      {"3 46 02.11 23 35 47.8", 3, 46, 2.11},
      {"3.767 23.6", 3, 23, 0},
      {"", 0, 0, 0},
      {"12:00:00", 12, 0, 0},
      {"1:2:3,4:5:6(1950)", 1.034167, 4.085, 1950},
      {"-1:30:00 2:00:00", -0.5, -2, 0},  // a word's own sign is read with its first field
      {"1x:30:00 2:3y:00", 1, 2.05, 0},   // a field that does not parse ends the word
  };
  for (const Case& c : cases) {
    double ra, dec, ep;
    charts::itohd(c.text, &ra, &dec, &ep);
    EXPECT_NEAR(ra, c.ra, 1e-6) << c.text;
    EXPECT_NEAR(dec, c.dec, 1e-6) << c.text;
    EXPECT_NEAR(ep, c.ep, 1e-9) << c.text;
  }
}

TEST(Itohd, ReadsOnlyTheFirst79Characters) {
  std::string line = "1:00:00 2:00:00" + std::string(70, ' ') + "1990";
  double ra, dec, ep;
  charts::itohd(line.c_str(), &ra, &dec, &ep);
  EXPECT_EQ(ep, 0);
  EXPECT_NEAR(dec, 2, 1e-12);
}

TEST(Window, ZonesAndRightAscension) {
  charts::ChartFrame f = chart_frame(3.767253, 23.596611, 30);
  EXPECT_EQ(static_cast<int>(1 + 2 * (90 + f.dn_d)), 227);
  EXPECT_EQ(static_cast<int>(0.9999 + 2 * (90 + f.up_d)), 228);
  // a window across 0 h has its lower bound above its upper one
  f = chart_frame(23.99, 20, 30);
  EXPECT_GT(f.dn_a, f.up_a);
  // with the pole on the chart, the whole circle
  f = chart_frame(1, 89.99, 240);
  EXPECT_EQ(f.up_d, 90);
  EXPECT_NEAR(f.up_a, 13, 1e-9);
  EXPECT_NEAR(f.dn_a, 13, 1e-9);
}

// Every position that lands on the chart (pixels -1 to 511 before truncation)
// lies in the window: along the chart's border, corners included, near the
// poles and across them.
TEST(Window, HoldsTheWholeChart) {
  struct Case {
    double rc, dc, w;
  } cases[] = {{3.767253, 23.596611, 30},
               {23.99, 20, 30},
               {12, -60, 240},
               {0, 88.5, 60},
               {3, 89.9, 60},
               {2, -89.5, 60},
               {5, 85, 240},
               {7, -89.99, 10}};
  for (const auto& c : cases) {
    charts::ChartFrame f = chart_frame(c.rc, c.dc, c.w);
    const bool polar = f.up_d > 87 || f.dn_d < -87;
    auto inside = [&](double x, double y) {
      double ra, dec;
      charts::chart_position(x, y, f, &ra, &dec);
      std::int16_t px, py;
      ASSERT_EQ(charts::i_star(&px, &py, ra, dec, f), 1) << x << " " << y;
      EXPECT_TRUE(dec >= f.dn_d && dec <= f.up_d)
          << c.dc << ": " << dec << " at " << x << ", " << y;
      if (polar) return;
      double from = std::fmod(ra - f.dn_a + 48, 24), width = std::fmod(f.up_a - f.dn_a + 48, 24);
      EXPECT_LE(from, width) << c.dc << ": " << ra << " at " << x << ", " << y;
    };
    for (double edge : {-1.4999, 510.4999})
      for (int k = 0; k <= 100; ++k) {
        double u = -1.4999 + 511.9998 * k / 100;
        inside(u, edge);
        inside(edge, u);
      }
  }
}

TEST(Projection, CentreEdgesAndInverse) {
  charts::ChartFrame f = chart_frame(5.5, 30, 30);
  std::int16_t x, y;
  EXPECT_EQ(charts::i_star(&x, &y, 5.5, 30, f), 1);
  EXPECT_EQ(x, 255);
  EXPECT_EQ(y, 255);
  // east edge (xi = hs) is pixel 0; north edge is pixel 510
  double ra, dec;
  charts::chart_position(0, 255, f, &ra, &dec);
  EXPECT_EQ(charts::i_star(&x, &y, ra, dec, f), 1);
  EXPECT_EQ(x, 0);
  // just beyond the edge, between -1 and 0 before truncation: still pixel 0
  charts::chart_position(-0.9, 255, f, &ra, &dec);
  EXPECT_EQ(charts::i_star(&x, &y, ra, dec, f), 1);
  EXPECT_EQ(x, 0);
  charts::chart_position(-1.6, 255, f, &ra, &dec);
  EXPECT_EQ(charts::i_star(&x, &y, ra, dec, f), 0);
  charts::chart_position(300, 510, f, &ra, &dec);
  EXPECT_EQ(charts::i_star(&x, &y, ra, dec, f), 1);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 510);
  EXPECT_LT(ra, 5.5);  // pixel x grows towards the west, where RA is smaller
  // a position far off the chart does not overflow the 16-bit pixel
  EXPECT_EQ(charts::i_star(&x, &y, 11.5, 30, f), 0);
}

TEST(Pass, CentreBroughtIntoTheDay) {
  // hours far beyond the day (a typed 1e20, or seconds of 1e300) come back
  // into 0..24 like small ones instead of being stepped down by 24 for ever
  struct Case {
    double rc, want;
  } cases[] = {{24.5, 0.5}, {-0.5, 23.5}, {24, 24}, {1e20, std::fmod(1e20, 24)}, {-1e300, -1}};
  for (const Case& c : cases) {
    smap::starmap p;
    p.igif = 0;
    p.frame.rc = c.rc;
    charts::pass_start(p, "", "", -89.99, 89.99, 10, 240);
    if (c.want >= 0)
      EXPECT_NEAR(p.frame.rc, c.want, 1e-9) << c.rc;
    else
      EXPECT_TRUE(p.frame.rc >= 0 && p.frame.rc <= 24) << c.rc;
  }
  smap::starmap p;
  p.igif = 0;
  p.frame.rc = HUGE_VAL;
  charts::pass_start(p, "", "", -89.99, 89.99, 10, 240);  // ends
}

TEST(Keys, NearestStarLimitAndTies) {
  charts::StarList s(4, true);
  s.n = 3;
  s.mx = {264, 246, 255, 0};
  s.my = {255, 255, 265, 0};
  // 9 pixels away (81) wins over 10 (100, beyond the limit); the tie of the
  // first two is decided for the earlier star
  EXPECT_EQ(charts::nearest_star(s, 255, 255), 0);
  s.mx[0] = 265;
  s.mx[1] = 245;
  EXPECT_EQ(charts::nearest_star(s, 255, 255), -1);
  EXPECT_EQ(charts::nearest_star(s, 255, 256), 2);
}

TEST(Keys, FieldSteps) {
  EXPECT_EQ(charts::grown_field(10), 11);
  EXPECT_EQ(charts::shrunk_field(10), 9);
  EXPECT_EQ(charts::grown_field(30), 32);
  EXPECT_EQ(charts::shrunk_field(30), 29);
  EXPECT_EQ(charts::grown_field(240), 252);
}

TEST(Keys, GifNumbersStopAt99) {
  int counter = 0;
  std::string name;
  for (int i = 0; i < 100; ++i) name = charts::next_gif_name("starmap", &counter);
  EXPECT_EQ(name, "starmap99.gif");
  counter = 0;
  EXPECT_EQ(charts::next_gif_name("nuvmap", &counter), "nuvmap01.gif");
}

TEST(Rows, CatalogueRowAndZoneRecordNumber) {
  charts::StarList s(2, true);
  s.n = 2;
  s.aa[0] = 3.767253;
  s.dd[0] = 23.596611;
  s.ee[0] = 12345;
  s.no[0] = 227001234;
  s.aa[1] = 0.5;
  s.dd[1] = -0.5;
  s.ee[1] = -9000;
  s.no[1] = 1000001;
  std::string row = charts::catalogue_row(7, s, 0, 2000);
  EXPECT_EQ(row, "    7 03:46:02.111  23:35:47.80 (2000.0) 227-001234 s 12.345");
  row = charts::catalogue_row(8, s, 1, 2050);
  EXPECT_EQ(row.substr(41), "001-000001 g  9.000");
  EXPECT_EQ(row.substr(19, 12), "-00:30:00.00");
}

TEST(Shift, OffsetOfTheChartCentre) {
  struct Case {
    double rc, dc, ra_p, dec_p;
    const char* line;
  } cases[] = {
      {5.5, 30, 5.5, 30, "  0.0   0.0\n"},
      {5.5, 30 + 1.0 / 60, 5.5, 30, "  0.0   1.0\n"},
      {5.5 + 1.0 / 900, 30, 5.5, 30, "  1.0   0.0\n"},
      // across 0 h the short way round, both directions
      {0.01, 20, 23.99, 20, " 18.0   0.0\n"},
      {23.99, 20, 0.01, 20, "-18.0   0.0\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(smap::shift_line(c.rc, c.dc, c.ra_p, c.dec_p), c.line);
  // a pointing far outside the day (huge seconds in the pointing file) still
  // gives an offset within 12 hours instead of stepping by 24 for ever
  double dra = 0, dde = 0;
  ASSERT_EQ(std::sscanf(smap::shift_line(5.5, 30, 2.8e26, 30).c_str(), "%lf %lf", &dra, &dde), 2);
  EXPECT_LE(std::fabs(dra), 12 * 900);
  EXPECT_EQ(dde, 0);
}

}  // namespace
