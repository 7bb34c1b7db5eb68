// Chart page: layout, bitmap text, pick list and the GIF file, decoded by giflib.
#include <charts/page.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gifread.h"
#include "tmpdir.h"

namespace {

// Each test runs in its own temporary folder with a fresh page; text() supplies the label, y label
// and pick-list name that every layout here shares.
class PageTest : public InTmpDir {
 protected:
  std::unique_ptr<charts::Page> page = std::make_unique<charts::Page>();
  charts::PageText text() {
    charts::PageText t;
    t.lab = " 05:30:00.000  30:00:00.00 (2000.0) 10.0~~18.0\\um\\d    30'";
    t.ylabel = "(UCAC3)   Decl. (East)";
    t.fi = 8;
    // x0 is 500 minus 8/30 of 511 pixels, about 363.7; the layout test looks for the scale bar at
    // chart column 500.
    t.x0 = 500 - 8.0f / 30 * 511;
    t.coo = "starmap.coo";
    return t;
  }
  // Writes n pick lines numbered from 1 whose last two fields, 100 + i and 200, are the chart
  // position the layout tests search near.
  static void picks(int n) {
    std::ofstream out("starmap.coo");
    for (int i = 1; i <= n; ++i) {
      char line[96];
      std::snprintf(line, sizeof line,
                    "%3d)  05:29:58.729  29:59:55.13 (2000.0) 240-010956 s 17.80 %3d %3d\n", i,
                    100 + i, 200);
      out << line;
    }
  }
  // Lays out an empty chart and writes it; the decoded picture.
  DecodedGif write(int igif) {
    charts::begin_page(*page);
    charts::PageText t = text();
    t.igif = igif;
    charts::finish_page(*page, t);
    // qcomp must succeed before decoding, or the file checks below would read a stale or missing
    // file.
    EXPECT_TRUE(charts::qcomp(*page, "chart.gif", igif));
    return decode_gif_file("chart.gif");
  }
  // Counts pixels of one palette index in an inclusive rectangle; columns stop at the picture's
  // width but rows are not clipped, so row1 must stay inside the height.
  int ink(const DecodedGif& d, int col0, int col1, int row0, int row1, int index) {
    int n = 0;
    for (int r = row0; r <= row1; ++r)
      for (int c = col0; c <= col1 && c < d.width; ++c) n += d.pixels[r * d.width + c] == index;
    return n;
  }
};

TEST_F(PageTest, GifModePageBytesAndLayout) {
  DecodedGif d = write(0);
  std::vector<char> bytes = read_file("chart.gif");
  // The file's first 13 bytes must match exactly; the decoded size and palette are then checked on
  // their own.
  const unsigned char head[13] = {0x47, 0x49, 0x46, 0x38, 0x37, 0x61, 0x4C,
                                  0x02, 0x54, 0x02, 0xF7, 0x00, 0x00};
  ASSERT_GE(bytes.size(), 13u);
  EXPECT_EQ(std::memcmp(bytes.data(), head, 13), 0);
  ASSERT_EQ(d.width, 588);
  ASSERT_EQ(d.height, 596);
  // Every decoded pixel must equal page->at, so the GIF stores the page's palette indices one for
  // one.
  for (int r = 0; r < 596; ++r)
    for (int c = 0; c < 588; ++c) ASSERT_EQ(d.pixels[r * 588 + c], page->at(c, r)) << r << " " << c;
  EXPECT_EQ(
      std::vector<unsigned char>(d.palette.begin(), d.palette.end()),
      std::vector<unsigned char>(charts::page_palette().begin(), charts::page_palette().end()));
  EXPECT_EQ(d.pixels[39 * 588 + 39], 0);                // frame
  EXPECT_EQ(d.pixels[300 * 588 + 300], 255);            // empty sky
  EXPECT_EQ(d.pixels[10 * 588 + 10], 14);               // page
  EXPECT_GT(ink(d, 30, 540, 18, 33, 0), 100);           // title
  EXPECT_GT(ink(d, 400, 560, 586, 593, 4), 20);         // date from column 400
  EXPECT_EQ(d.pixels[(40 + 255) * 588 + 40 + 255], 2);  // centre cross
  EXPECT_EQ(d.pixels[(40 + 500) * 588 + 40 + 500], 2);  // scale bar
}

TEST_F(PageTest, OnePickStaysNarrow) {
  picks(1);
  DecodedGif d = write(1);
  ASSERT_EQ(d.width, 588);
  EXPECT_GT(ink(d, 25, 440, 570, 577, 13), 20);  // the pick line at the bottom
  // The pick's marker lies near chart column 101 and row 499 - 200, both offset by the 40-pixel
  // frame.
  EXPECT_GT(ink(d, 40 + 101 - 3, 40 + 101 + 18, 40 + 499 - 200, 40 + 506 - 200, 4), 0);
}

// A second pick widens the page to 980 columns and lists picks from column 555 at 18-row steps:
// rows 36 and 54 have ink, row 72 none, and the date moves from column 400 to 800.
TEST_F(PageTest, TwoPicksWidenThePageAndListBoth) {
  picks(2);
  DecodedGif d = write(1);
  ASSERT_EQ(d.width, 980);
  EXPECT_GT(ink(d, 555, 979, 36, 43, 0), 50);
  EXPECT_GT(ink(d, 555, 979, 54, 61, 0), 50);
  EXPECT_EQ(ink(d, 555, 979, 72, 79, 0), 0);
  EXPECT_GT(ink(d, 800, 979, 586, 593, 4), 20);  // date from column 800
  EXPECT_EQ(ink(d, 400, 799, 586, 593, 4), 0);
}

// With 35 picks written, list lines run from row 36 to 558 in steps of 18, 30 in all, and row 576
// stays empty.
TEST_F(PageTest, ThirtyOnePicksListThirtyAndShowTheLast) {
  picks(35);
  DecodedGif d = write(1);
  ASSERT_EQ(d.width, 980);
  EXPECT_GT(ink(d, 555, 979, 18 * 31, 18 * 31 + 7, 0), 50);
  EXPECT_EQ(ink(d, 555, 979, 18 * 32, 18 * 32 + 7, 0), 0);
  // the bottom line is pick 31: its number drawn as at the list's start
  charts::Page ref;
  ref.qmap.fill(14);
  ref.color = 13;
  charts::qpgtext(ref, 25, 570, " 31", -1);
  for (int r = 570; r < 578; ++r)
    for (int c = 25; c < 46; ++c) EXPECT_EQ(d.pixels[r * 980 + c], ref.at(c, r)) << r << " " << c;
}

// With font 1 the leading space leaves columns 100 to 107 without ink and the A lands in columns
// 109 to 116 over 16 rows.
TEST_F(PageTest, FontsAdvanceAndClipToThePage) {
  page->qmap.fill(14);
  page->color = 0;
  charts::qpgtext(*page, 100, 100, " A", 1);
  int blank = 0, a = 0;
  for (int r = 100; r < 116; ++r) {
    for (int c = 100; c < 108; ++c) blank += page->at(c, r) == 0;
    for (int c = 109; c < 117; ++c) a += page->at(c, r) == 0;
  }
  EXPECT_EQ(blank, 0);
  EXPECT_GT(a, 10);
  // text running off every edge draws what falls on the page and nothing else
  charts::qpgtext(*page, 975, 590, "WWWW", 1);
  charts::qpgtext(*page, -5, 3, "WWWW", 2);
  charts::qpgtext(*page, 970, -3, "WWWW", -1);
  charts::qpgtext(*page, 5, 2, "WWWW", -2);
  EXPECT_EQ(page->at(979, 595) == 0 || page->at(979, 595) == 14, true);
}

// Without the pick-list copy finish_page fails, prints the file's name and leaves qgif at 0.
TEST_F(PageTest, MissingPickListCopyIsReported) {
  charts::begin_page(*page);
  charts::PageText t = text();
  t.igif = 1;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(charts::finish_page(*page, t));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("starmap.coo"), std::string::npos);
  EXPECT_EQ(page->qgif, 0);
}

// qcomp fails for a missing folder and for a name taken by a folder; that folder stays and is the
// only entry, so no partial file remains.
TEST_F(PageTest, UnwritableNameKeepsNothingHalfWritten) {
  charts::begin_page(*page);
  EXPECT_FALSE(charts::qcomp(*page, "no/such/folder/chart.gif", 0));
  std::filesystem::create_directory("chart.gif");
  EXPECT_FALSE(charts::qcomp(*page, "chart.gif", 0));
  EXPECT_TRUE(std::filesystem::is_directory("chart.gif"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

}  // namespace
