/*
 * Tests pointcal's steps on a header built in memory: reading one CCD's plate solution from the
 * A87/A88 cards, the OBS/CAL report with its RA and Dec offsets, reading a whole header from a
 * file, and writing the pointing file. calibrated() lays out 72 cards with the solution at a
 * chosen card, and each test then overwrites single cards through card().
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "pointcal.h"

namespace fs = std::filesystem;
using pcal::pointcal;

namespace {
// Card k takes bytes (k-1)*80 to k*80-1 of the header; it is blanked first so a shorter text
// leaves nothing of the old card, and text past 80 characters is dropped.
void card(pointcal& p, int k, const std::string& text) {  // k counted from 1
  char* c = p.head.data() + (k - 1) * 80;
  std::memset(c, ' ', 80);
  std::memcpy(c, text.data(), std::min<size_t>(80, text.size()));
}
// a87 picks the solution's card, with SEEING seven cards before it and A88 right after, so the
// default 41 puts them on cards 34 and 42.
pointcal calibrated(int a87 = 41) {
  pointcal p;
  std::memset(p.head.data(), ' ', p.head.size());
  card(p, 6, "RA-OBS  = '05:30:10.00'");
  card(p, 7, "DEC-OBS = '+30:00:05.0'");
  card(p, 9, "DATE-OBS= '2011-09-20'");
  card(p, a87 - 7, "SEEING  =                 1.23 / (arcsec)");
  card(p, a87, "A87     =   1.440000000000e+00 / p_c (2000.0)  05:29:00.000");
  card(p, a87 + 1, "A88     =   5.230000000000e-01 / in rad.      -29:50:00.00");
  card(p, 72, "END");
  return p;
}
}  // namespace

TEST(TakeCentre, ReadsTheCalibrationCards) {
  pointcal p = calibrated();
  testing::internal::CaptureStdout();
  // Index 1 is the second CCD, so the line starts "2:" and only w[1] is set; x comes from A87's
  // comment and y from A88's.
  ASSERT_TRUE(pcal::take_centre(p, 1));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "2:  05:29:00.000         -29:50:00.00           seeing:  1.23\n");
  EXPECT_EQ(p.w, (std::array<int, 4>{0, 1, 0, 0}));
  EXPECT_NEAR(p.x[1], 5 + 29 / 60.0, 1e-12);
  EXPECT_NEAR(p.y[1], -(29 + 50 / 60.0), 1e-12);
}

TEST(TakeCentre, NoPlateSolution) {
  // No A87 card; an A87 card without room for SEEING before it or A88 after it.
  for (int k : {0, 3, 72}) {
    pointcal p = calibrated();
    if (k == 0)
      card(p, 41, "");
    else
      card(p, k, "A87     =   1.440000000000e+00 / p_c (2000.0)  05:29:00.000"), card(p, 41, "");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(pcal::take_centre(p, 2)) << k;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(p.w[2], 0);
  }
}

TEST(Report, LinesAndOffsets) {
  pointcal p = calibrated();
  p.cal_ra = 5.5;
  p.cal_de = 30;
  testing::internal::CaptureStdout();
  pcal::report(p);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.substr(0, 42), "OBS:  05:30:10.00' +30:00:05.0' (2000.0)  ");
  EXPECT_NE(out.find(" (2011.7)\nCAL:  05:30:00.00   30:00:00.0  (2000.0)  "), std::string::npos);
  // The header RA is 10 seconds of time past 05:30:00, shown also as 10 × 15 = 150 arcsec; Dec
  // differs by 5.0 arcsec.
  EXPECT_EQ(out.substr(out.size() - 31), "           10.00( 150.0)   5.0\n");
  EXPECT_NEAR(p.head_ra, 5.5 + 10 / 3600.0, 1e-12);
  // DATE-OBS 2011-09-20 gives epoch 2011.7, written as 0.1 * 20117.
  EXPECT_DOUBLE_EQ(p.epoch, 0.1 * 20117);

  // Header just before 0 h, calibrated just after: a small negative offset.
  card(p, 6, "RA-OBS  = '23:59:50.00'");
  card(p, 9, "DATE-OBS= '20/09/11'");
  // Across 0 h the offset is taken the short way: 0 h less 23:59:50 is -10 s, not nearly 24 h.
  p.cal_ra = 0;
  testing::internal::CaptureStdout();
  pcal::report(p);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("CAL:  00:00:00.00 "), std::string::npos);
  EXPECT_NE(out.find(" (2011.7)\n"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 31), "          -10.00(-150.0)   5.0\n");
}

TEST(Files, HeaderAndPointingFile) {
  const fs::path dir = fs::temp_directory_path() / ("pointcal_steps." + std::to_string(getpid()));
  fs::create_directories(dir);
  pointcal p = calibrated();
  const std::string full = (dir / "full.fit").string(), part = (dir / "part.fit").string();
  std::ofstream(full, std::ios::binary).write(p.head.data(), p.head.size());
  std::ofstream(part, std::ios::binary).write(p.head.data(), p.head.size() - 1);

  pointcal q;
  EXPECT_FALSE(pcal::read_head(q, (dir / "none.fit").string()));
  // part.fit holds one byte less than the 72 cards.
  EXPECT_FALSE(pcal::read_head(q, part));
  EXPECT_EQ(q.head, pointcal{}.head);  // a failed read leaves no part of a header
  ASSERT_TRUE(pcal::read_head(q, full));
  EXPECT_EQ(q.head, p.head);

  ASSERT_TRUE(pcal::write_par(q, "e5534.0045_2.fit", dir.string()));
  std::ifstream in(dir / "pointcal.par", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "e5534.0045_2.fit\n05:30:10.00' +30:00:05.0'\n");
  // Nothing else is left in the folder (no temporary).
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
  fs::remove_all(dir);
}
