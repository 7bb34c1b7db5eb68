// u-band database reader, declination sort, kernels and pick text; the chart programs' index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <vector>

#include "chartframe.h"
#include "nuvmap.h"
#include "starmap.h"
#include "tmpdir.h"

namespace {

TEST(Uband, ZoneFileNames) {
  struct Case {
    int z;
    const char* name;
  } cases[] = {{100, "./R00a"}, {97, "./R00d"},  {96, "./R01a"},  {0, "./R25a"},
               {101, "./M00a"}, {104, "./M00d"}, {105, "./M01a"}, {439, "./M84c"}};
  for (const Case& c : cases) EXPECT_EQ(nuv::zone_file_name(".", c.z), c.name);
}

TEST(Uband, LimitCodeIsHeldWithin16Bits) {
  EXPECT_EQ(nuv::limit_code(20.0), 20000);
  EXPECT_EQ(nuv::limit_code(12.3456), 12345);
  EXPECT_EQ(nuv::limit_code(32.767), 32767);
  EXPECT_EQ(nuv::limit_code(40.0), 32767);
  EXPECT_EQ(nuv::limit_code(1e9), 32767);
}

// The gaps a sort of n entries runs, read back from the moves of a reversed list.
TEST(Uband, SortOrdersEveryLengthTogether) {
  for (int n : {0, 1, 2, 3, 5, 9, 100, 1000}) {
    std::vector<double> ra(n), dec(n);
    std::vector<std::int16_t> mag(n), x(n), y(n);
    for (int i = 0; i < n; ++i) {
      dec[i] = std::sin(i * 7.1) * 20;  // scattered, with no two equal
      ra[i] = dec[i] + 100;
      mag[i] = static_cast<std::int16_t>(i);
      x[i] = static_cast<std::int16_t>(i + 1);
      y[i] = static_cast<std::int16_t>(i + 2);
    }
    std::vector<double> want = dec;
    std::sort(want.begin(), want.end());
    nuv::sortd4(ra.data(), dec.data(), mag.data(), x.data(), y.data(), n);
    EXPECT_EQ(dec, want) << n;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(ra[i], dec[i] + 100);
      EXPECT_EQ(x[i], mag[i] + 1);
      EXPECT_EQ(y[i], mag[i] + 2);
    }
  }
  // two entries in descending declination are swapped
  double ra[2] = {1, 2}, dec[2] = {5, -5};
  std::int16_t m[2] = {1, 2}, x[2] = {1, 2}, y[2] = {1, 2};
  nuv::sortd4(ra, dec, m, x, y, 2);
  EXPECT_EQ(dec[0], -5);
  EXPECT_EQ(ra[0], 2);
}

TEST(Uband, SortKeepsEqualDeclinationsInOrderWithinAPass) {
  double ra[3] = {1, 2, 3}, dec[3] = {1, 0, 1};
  std::int16_t m[3] = {}, x[3] = {}, y[3] = {};
  nuv::sortd4(ra, dec, m, x, y, 3);
  EXPECT_EQ(ra[0], 2);
  EXPECT_EQ(ra[1], 1);
  EXPECT_EQ(ra[2], 3);
}

struct Obj {
  double ra, dec;
  int code;
};

class UbandDb : public InTmpDir {
 protected:
  std::vector<std::int32_t> index = std::vector<std::int32_t>(nuv::index_zones * nuv::index_bins);
  // Zone z from objects in file order (sorted by the caller); RA may be stored negative.
  void zone(int z, const std::vector<Obj>& objs) {
    std::ofstream out(nuv::zone_file_name(".", z), std::ios::binary);
    for (const Obj& o : objs) {
      float ra = static_cast<float>(o.ra), d8 = static_cast<float>(o.dec / 8);
      std::int16_t c = static_cast<std::int16_t>(o.code);
      out.write(reinterpret_cast<const char*>(&ra), 4);
      out.write(reinterpret_cast<const char*>(&d8), 4);
      out.write(reinterpret_cast<const char*>(&c), 2);
    }
    for (int k = 0; k < nuv::index_bins; ++k) {
      int n = 0;
      for (const Obj& o : objs) n += (o.ra < 0 ? o.ra + 24 : o.ra) < (k + 1) / 15.0;
      index[static_cast<std::size_t>(z) * nuv::index_bins + k] = n;
    }
  }
  bool read(int z, const charts::ChartFrame& f, double limit, charts::StarList& s) {
    testing::internal::CaptureStdout();
    bool ok = nuv::cat_starmap(z, f, limit, 2000, index, ".", s);
    out = testing::internal::GetCapturedStdout();
    return ok;
  }
  std::string out;
};

TEST_F(UbandDb, WindowAcrossZeroHoursReadsNothingTwice) {
  // zone 281 is 45.0 .. 45.25 degrees; 23.995 h stored as a negative hour
  zone(281, {{0.01, 45.1, -15000},
             {0.05, 45.1, -15000},
             {12, 45.1, -15000},
             {23.98, 45.1, 16000},
             {-0.005, 45.1, -17000}});
  charts::StarList s(100, false);
  ASSERT_TRUE(read(281, chart_frame(23.999, 45.1, 30), 20, s));
  ASSERT_EQ(s.n, 3);
  EXPECT_NEAR(s.aa[0], 23.98, 1e-5);
  EXPECT_NEAR(s.aa[1], 23.995, 1e-5);
  EXPECT_NEAR(s.aa[2], 0.01, 1e-5);
  EXPECT_EQ(s.ee[0], 16000);
  EXPECT_EQ(out, "./M45a: ");
}

TEST_F(UbandDb, LimitUsesTheCodesAbsoluteValue) {
  zone(281, {{5.49, 45.1, -20000},
             {5.495, 45.1, 20000},
             {5.5, 45.1, -20001},
             {5.505, 45.1, 20001},
             {5.51, 45.1, 0}});
  charts::StarList s(100, false);
  ASSERT_TRUE(read(281, chart_frame(5.5, 45.1, 30), 20, s));
  ASSERT_EQ(s.n, 3);
  EXPECT_EQ(s.ee[0], -20000);
  EXPECT_EQ(s.ee[1], 20000);
  EXPECT_EQ(s.ee[2], 0);  // a galaxy of magnitude 0
  // a limit beyond the 16-bit code takes every object instead of none
  s.n = 0;
  ASSERT_TRUE(read(281, chart_frame(5.5, 45.1, 30), 40, s));
  EXPECT_EQ(s.n, 5);
}

TEST_F(UbandDb, ZoneWithNothingAboveTheWindowEndsAfterOneRestart) {
  zone(281, {{1.0, 45.1, -15000}, {5.5, 45.1, -15000}});
  charts::StarList s(100, false);
  charts::ReadStats st;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(nuv::cat_starmap(281, chart_frame(5.5, 45.1, 30), 20, 2000, index, ".", s, &st));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(s.n, 1);
  EXPECT_LE(st.bytes_read, 4u * nuv::record_size);
}

TEST_F(UbandDb, EmptyShortAndMissingZones) {
  zone(281, {});
  { std::ofstream("./M45b") << "short"; }  // less than one record
  charts::StarList s(100, false);
  EXPECT_TRUE(read(281, chart_frame(5.5, 45.1, 30), 20, s));
  EXPECT_TRUE(read(282, chart_frame(5.5, 45.3, 30), 20, s));
  EXPECT_EQ(s.n, 0);
  EXPECT_FALSE(read(283, chart_frame(5.5, 45.6, 30), 20, s));
  EXPECT_EQ(out, "./M45c: datafile not found! ./M45c\n");
}

// Both chart programs' start: a short index is not reported, its missing
// entries are 0 (those zones are read from their start); a missing one ends.
template <class Program>
void short_and_missing_index(const char* name, const std::string& message) {
  Program p;
  p.catdir = ".";
  testing::internal::CaptureStdout();
  EXPECT_FALSE(startup(p)) << name;
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind(message, 0), 0u) << name;
  std::ofstream(name, std::ios::binary).write("\7\0\0\0\11\11", 6);  // an entry and a half
  p.starmapindex.assign(p.starmapindex.size(), -1);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(startup(p)) << name;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << name;
  EXPECT_EQ(p.starmapindex[0], 7) << name;
  EXPECT_EQ(std::count(p.starmapindex.begin() + 1, p.starmapindex.end(), 0),
            static_cast<long>(p.starmapindex.size()) - 1)
      << name;
}

TEST_F(UbandDb, ChartProgramsTakeAShortIndexAndEndWithoutOne) {
  short_and_missing_index<nuv::nuvmap>("Uband_rx.225", "\n\tnot found nuvmap data_base\n");
  short_and_missing_index<smap::starmap>("starmapindex2.unf", "\n\t starmapindex2.unf not found!");
}

TEST_F(UbandDb, SpareSlotAfterTheLastCountedObject) {
  std::vector<Obj> objs;
  for (int i = 0; i < 6; ++i) objs.push_back({5.49 + i * 0.003, 45.1, -15000 - i});
  zone(281, objs);
  charts::StarList s(4, false);
  ASSERT_TRUE(read(281, chart_frame(5.5, 45.1, 30), 20, s));
  EXPECT_EQ(s.n, 3);
  EXPECT_EQ(s.ee[2], -15002);
  EXPECT_EQ(s.ee[3], -15005);  // the spare slot holds the last object
}

TEST(UbandKernels, StarAndGalaxyDifferOnlyInTheSpikes) {
  charts::Kernel st, ga;
  nuv::uband_kernel(st, 1, 's', 10, 30, 22.5);
  nuv::uband_kernel(ga, 1, 'g', 10, 30, 22.5);
  for (int u = -15; u <= 15; ++u)
    for (int v = -15; v <= 15; ++v) {
      if (u == 0 || v == 0)
        EXPECT_GE(st.at(u, v), ga.at(u, v));
      else
        EXPECT_EQ(st.at(u, v), ga.at(u, v));
    }
  EXPECT_GT(st.at(0, 0), ga.at(0, 0));
  // the same star kernel as the star chart's at 30'
  charts::Kernel ucac;
  charts::star_kernel(ucac, -1, 1, 10, 30);
  EXPECT_EQ(st.values, ucac.values);
}

TEST(UbandKernels, NarrowFieldsCapsAndZeroWidth) {
  charts::Kernel a, b;
  // at 8' the narrow rule: r = 2 (15 - m) + 60/8
  nuv::uband_kernel(a, 0, 'g', 14, 8, 22.5);
  nuv::uband_kernel(b, 0, 'g', 14, 8.01, 22.5);
  EXPECT_GT(a.at(3, 0), b.at(3, 0));
  // 23.5 is drawn as 22.5 on the screen and as itself on the page
  charts::Kernel scr, ref, page;
  nuv::uband_kernel(scr, 1, 's', 23.5, 30, 22.5);
  nuv::uband_kernel(ref, 1, 's', 22.5, 30, 22.5);
  nuv::uband_kernel(page, 1, 's', 23.5, 30, 24.0);
  EXPECT_EQ(scr.values, ref.values);
  EXPECT_NE(page.values, ref.values);
  // r = -2 (m = 19 on 30'): width exactly 0 is one pixel of 16
  charts::Kernel z;
  nuv::uband_kernel(z, 1, 'g', 19, 30, 22.5);
  EXPECT_EQ(z.at(0, 0), 16);
  EXPECT_EQ(z.at(1, 0), 0);
}

TEST(UbandPick, TextNamesItsEpochAndHasItsLength) {
  nuv::nuvmap p;
  p.stars.n = 2;
  p.stars.aa[0] = 5.5;
  p.stars.dd[0] = 30;
  p.stars.ee[0] = -15123;
  p.stars.aa[1] = 5.6;
  p.stars.dd[1] = -1;
  p.stars.ee[1] = 19000;
  std::string star = nuv::pick_text(p, 1, 0), galaxy = nuv::pick_text(p, 12, 1);
  EXPECT_EQ(star, "  1)  05:30:00.000  30:00:00.00 (2000.0) mod_mag: 15.123 star");
  EXPECT_EQ(star.size(), 61u);
  EXPECT_EQ(galaxy.size(), 63u);
  EXPECT_EQ(galaxy.substr(59), "laxy");
  p.epoch = 2010;
  EXPECT_NE(nuv::pick_text(p, 1, 0).find("(2010.0)"), std::string::npos);
}

}  // namespace
