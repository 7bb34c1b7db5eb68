// Focus tools: the marking rules, the mark list and mark image, and the measurement of a
// sequence on small drawn images.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "focmark.h"
#include "focstat.h"

namespace fs = std::filesystem;

namespace {

struct Src {
  float m, x, y;
};

// Resets the single static Focmark and loads the list into x1 (magnitude), x2 and x3 (position),
// counting n; every call returns the same object, so each call wipes the last one's state.
focmark::Focmark& marker(const std::vector<Src>& list) {
  static focmark::Focmark s;
  s = focmark::Focmark{};
  for (const Src& p : list) {
    s.x1[s.n] = p.m;
    s.x2[s.n] = p.x;
    s.x3[s.n] = p.y;
    ++s.n;
  }
  return s;
}

// old is set by its member initialiser before the body changes directory; the destructor goes back
// there before removing the tree.
struct TempDir {
  fs::path p, old = fs::current_path();
  TempDir() {
    char t[] = "/tmp/focustest.XXXXXX";
    p = mkdtemp(t);
    fs::current_path(p);
  }
  ~TempDir() {
    fs::current_path(old);
    fs::remove_all(p);
  }
};

// A name with or without .fit gives f2 ending .fit and f3 ending .dat, keeping any folder; a file
// part beginning "focus" is refused, with or without folder, as is an empty name.
TEST(Focmark, Names) {
  focmark::Focmark s;
  for (const char* a : {"e5534.0045_2", "e5534.0045_2.fit"}) {
    ASSERT_TRUE(focmark::names(s, a));
    EXPECT_EQ(s.f2, "e5534.0045_2.fit");
    EXPECT_EQ(s.f3, "e5534.0045_2.dat");
  }
  ASSERT_TRUE(focmark::names(s, "night/eocus.0067_2"));
  EXPECT_EQ(s.f2, "night/eocus.0067_2.fit");
  EXPECT_FALSE(focmark::names(s, "focus.0067_2.fit"));
  EXPECT_FALSE(focmark::names(s, "eve/focus.0067_2.fit"));
  EXPECT_FALSE(focmark::names(s, ""));
}

// A source below x 2048 is the start when its partner lies 60 to the left, one at 2048 or above
// when it lies 60 to the right; a source near midway or a row gap of 2 prevents the mark. In the
// whole sequence only 1000 is marked: 940 and 880 are 60 apart but 910 lies midway.
TEST(Focmark, MarksTheStartOfEachSequence) {
  struct Case {
    const char* what;
    std::vector<Src> list;
    std::vector<Src> marks;
  } cases[] = {
      {"left half, partner 60 to the left", {{12, 1000, 500}, {13, 940, 500.5}}, {{12, 1000, 500}}},
      {"a source half-way blocks", {{12, 1000, 500}, {13, 940, 500.5}, {14, 971, 501}}, {}},
      {"right half, partner 60 to the right",
       {{12, 3000, 800}, {13, 3060, 801}},
       {{12, 3000, 800}}},
      {"right half, partner to the left: the partner is the start",
       {{12, 3000, 800}, {13, 2940, 800}},
       {{13, 2940, 800}}},
      {"x 2048 is in the right half", {{12, 2048, 800}, {13, 1988, 800}}, {}},
      {"too far down", {{12, 1000, 500}, {13, 940, 502}}, {}},
      {"x 199.9 is never marked", {{12, 199.9f, 500}, {13, 139.9f, 500}}, {}},
      {"x 199.9 serves as partner", {{12, 259.9f, 500}, {13, 199.9f, 500}}, {{12, 259.9f, 500}}},
      {"y 4017.5 is never marked", {{12, 1000, 4017.5f}, {13, 940, 4017.5f}}, {}},
      {"y 4017.5 blocks", {{12, 1000, 4016}, {13, 940, 4016}, {14, 970, 4017.5f}}, {}},
      {"a whole sequence gives one mark",
       {{12, 1000, 500},
        {12, 940, 500},
        {12, 910, 500},
        {12, 880, 500},
        {12, 850, 500},
        {12, 820, 500}},
       {{12, 1000, 500}}},
  };
  for (const Case& c : cases) {
    focmark::Focmark& s = marker(c.list);
    focmark::find_marks(s);
    ASSERT_EQ(s.ip, int(c.marks.size())) << c.what;
    for (int k = 0; k < s.ip; ++k) {
      EXPECT_EQ(s.u[k], c.marks[k].x) << c.what;
      EXPECT_EQ(s.v[k], c.marks[k].y) << c.what;
      EXPECT_EQ(s.w[k], c.marks[k].m) << c.what;
    }
  }
}

// Pairs every 3.9 rows from y 20 to 3920 give 1001 marks; 1000 are kept in u and lost counts the
// one left out.
TEST(Focmark, KeepsAtMostAThousandMarks) {
  std::vector<Src> list;
  for (int j = 0; j < 1001; ++j) {
    float y = 20 + 3.9f * j;
    list.push_back({12, 1000 + (j % 2) * 300.f, y});
    list.push_back({12, 940 + (j % 2) * 300.f, y});
  }
  focmark::Focmark& s = marker(list);
  focmark::find_marks(s);
  EXPECT_EQ(s.ip, 1000);
  EXPECT_EQ(s.lost, 1);
  EXPECT_EQ(s.u.size(), 1000u);
}

TEST(Focmark, ReadsTheSourceList) {
  std::string text = "# 1 MAG\n# 2 X\n# 3 Y\n12.5 1000.5 500.25 7 8\nnot a source\n";
  // The 79 blanks become entry 2, all zeros, and the numbers after them entry 3.
  text += std::string(79, ' ') + "13 14 15\n";  // read in pieces of 79 characters
  for (int i = 0; i < 3000; ++i) text += "14 300 300\n";
  std::FILE* f = fmemopen(text.data(), text.size(), "r");
  focmark::Focmark& s = marker({});
  focmark::read_sources(s, f);
  std::fclose(f);
  // Headers are skipped and extra columns ignored; n stops at 2999 although 3000 more lines
  // follow.
  EXPECT_EQ(s.n, 2999);
  EXPECT_EQ(s.x1[0], 12.5f);
  EXPECT_EQ(s.x2[0], 1000.5f);
  EXPECT_EQ(s.x3[0], 500.25f);
  EXPECT_EQ(s.x2[1], 0.0f);  // a line without numbers
  EXPECT_EQ(s.x2[2], 0.0f);  // blanks only
  EXPECT_EQ(s.x1[3], 13.0f);
  EXPECT_EQ(s.x3[3], 15.0f);
}

TEST(Focmark, MarkListAndCrosses) {
  TempDir d;
  focmark::Focmark& s = marker({});
  s.f3 = "e5534.0045_2.dat";
  s.u[0] = 1234.6f, s.v[0] = 567.4f, s.w[0] = 12.34f;
  s.u[1] = 200.2f, s.v[1] = 15.0f, s.w[1] = 9.96f;
  s.ip = 2;
  ASSERT_TRUE(focmark::write_marks(s));
  std::ifstream in(s.f3);
  std::stringstream got;
  got << in.rdbuf();
  // x and y are rounded to whole pixels in width 4 and the magnitude to one decimal: 1234.6 prints
  // 1235, 9.96 prints 10.0.
  EXPECT_EQ(got.str(), "1235  567   12.3mag\n 200   15   10.0mag\n");
  for (const auto& e : fs::directory_iterator(".")) EXPECT_EQ(e.path().filename(), s.f3);

  std::vector<float> b(std::size_t(focmark::kRows) * focmark::kCols, 1.0f);
  focmark::burn_crosses(s, b.data());
  auto at = [&](int col, int row) {
    return b[std::size_t(row) * focmark::kCols + std::size_t(col)];
  };
  int zeros = 0;
  for (float v : b) zeros += v == 0;
  // Each cross zeroes 20 pixels across and 20 down sharing one pixel, 39, so 78 means both are
  // whole; the bar covers columns 1224 to 1243.
  EXPECT_EQ(zeros, 78);
  for (int d = -10; d <= 9; ++d) {
    EXPECT_EQ(at(1234 + d, 567), 0);
    EXPECT_EQ(at(1234, 567 + d), 0);
    EXPECT_EQ(at(200, 15 + d), 0);
  }
  EXPECT_EQ(at(1244, 567), 1);
  EXPECT_EQ(at(1234, 577), 1);
}

// ---- focstat ----

focstat::Focstat& frame() {
  // Every test gets this same static image, reset to a flat sky of 1000.
  static focstat::Focstat s;
  std::fill(s.c.begin(), s.c.end(), 1000.0f);
  return s;
}

float& px(focstat::Focstat& s, int col, int row) {
  return s.c[std::size_t(row) * focstat::kCols + std::size_t(col)];
}

// A star of the given FWHM and peak centred at 0-based (x, y), sampled at pixel centres.
void star(focstat::Focstat& s, double x, double y, double fwhm = 4, double peak = 20000) {
  // FWHM is 2.3548 sigma, so 4 gives sigma about 1.70; only the 41 by 41 block is drawn, with no
  // bounds check.
  double sig = fwhm / 2.3548;
  for (int r = int(y) - 20; r <= int(y) + 20; ++r)
    for (int c = int(x) - 20; c <= int(x) + 20; ++c)
      px(s, c, r) +=
          float(peak * std::exp(-((c - x) * (c - x) + (r - y) * (r - y)) / (2 * sig * sig)));
}

std::string run(const focstat::Focstat& s, const char* line) {
  testing::internal::CaptureStdout();
  focstat::sequence(s, line);
  return testing::internal::GetCapturedStdout();
}

// The printed centres of a sequence's images.
std::vector<std::pair<double, double>> centres(const std::string& out) {
  std::vector<std::pair<double, double>> v;
  std::istringstream in(out);
  std::string l;
  while (std::getline(in, l)) {
    if (l.empty() || l[0] == '#') continue;
    double x, y;
    std::sscanf(l.c_str(), "%lf %lf", &x, &y);
    v.push_back({x, y});
  }
  return v;
}

const char* const kHeading = "# point_center(X,Y)  center_ADU  Sky     Seeing   ring_R\n";

TEST(Focstat, FirstImageAndNothingAfterAnEmptyBox) {
  focstat::Focstat& s = frame();
  star(s, 999, 499);
  // The walk's next box holds only a flat sky: its centre is no number and is not printed.
  std::string out = run(s, "1000  500   12.3mag\n");
  // 21000 is sky 1000 plus peak 20000, the 0-based centre 999 prints as 999.5, and the ring is 0
  // for a falling profile.
  EXPECT_EQ(out, std::string("#1000  500   12.3mag\n") + kHeading +
                     "  999.500   499.500    21000   1000.0     1.72     0.00\n");
}

TEST(Focstat, CommentLinesAndMarksAtTheEdge) {
  focstat::Focstat& s = frame();
  // A comment line is echoed with one more '#' and no heading; marks near an edge, without
  // numbers, or at or beyond the int range print only echo and heading.
  EXPECT_EQ(run(s, "# focus run 3\n"), "## focus run 3\n");
  for (const char* l : {"5 5 12.0mag\n", "4090 4025 12.0mag\n", "10 2000\n", "no numbers\n",
                        "99999999999 500\n", "1000 -4294966796\n", "-2147483648 500\n",
                        "2147483647 500\n", "1000 -2147483648\n", "1000 2147483647\n"})
    EXPECT_EQ(run(s, l), std::string("#") + l + kHeading) << l;
}

TEST(Focstat, NotANumberIsNoMeasurement) {
  focstat::Focstat& s = frame();
  star(s, 999, 499);
  px(s, 1003, 499) = std::nanf("");
  EXPECT_EQ(centres(run(s, "1000 500\n")).size(), 0u);
  px(s, 1003, 499) = 1e30f;  // finite, but no 16-bit or int value
  EXPECT_EQ(centres(run(s, "1000 500\n")).size(), 0u);
  // Outside the second image's centring box but inside its profile: that image is not
  // printed, and the walk goes on from its centre.
  std::fill(s.c.begin(), s.c.end(), 1000.0f);
  for (int x : {1000, 940, 910}) star(s, x, 500);
  // Column 952 is 12 from the star at 940, beyond the 9 columns either side of the 19 by 19
  // centring box.
  px(s, 952, 500) = std::nanf("");
  auto got = centres(run(s, "1001 501\n"));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[0].first, 1000.5, 0.02);
  EXPECT_NEAR(got[1].first, 910.5, 0.02);
}

TEST(Focstat, WalksAwayFromTheMiddle) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> stars;  // 0-based centres
    const char* mark;
    size_t measured;
  } cases[] = {
      {"cx 2048.0 walks left", {{2048, 1000}, {1988, 1000}, {1958, 1000}}, "2049 1001\n", 3},
      {"cx 2048.5 walks right", {{2048.5, 1000}, {2108.5, 1000}, {2138.5, 1000}}, "2049 1001\n", 3},
      {"off the left margin", {{100, 1000}, {40, 1000}, {10, 1000}}, "101 1001\n", 2},
      {"off the right margin", {{4000, 1000}, {4060, 1000}, {4090, 1000}}, "4001 1001\n", 2},
      {"drifting rows", {{1000, 500}, {940, 502.5}, {910, 505.6}, {880, 508}}, "1001 501\n", 3},
      {"seven at most",
       {{1000, 500},
        {940, 500},
        {910, 500},
        {880, 500},
        {850, 500},
        {820, 500},
        {790, 500},
        {760, 500}},
       "1001 501\n",
       7},
  };
  // Printed centres are 0-based centres plus 0.5; 2048.0 walks toward smaller x and 2048.5 toward
  // larger, a walk stops at the margin, and at most seven images print.
  for (const Case& c : cases) {
    focstat::Focstat& s = frame();
    for (auto [x, y] : c.stars) star(s, x, y);
    auto got = centres(run(s, c.mark));
    ASSERT_EQ(got.size(), c.measured) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, c.stars[i].first + 0.5, 0.02) << c.what << " image " << i;
      EXPECT_NEAR(got[i].second, c.stars[i].second + 0.5, 0.02) << c.what << " image " << i;
    }
  }
}

TEST(Focstat, SeeingAndRing) {
  focstat::Focstat& s = frame();
  for (double fwhm : {2.5, 4.0, 7.0}) {
    std::fill(s.c.begin(), s.c.end(), 1000.0f);
    star(s, 1000.2, 500.7, fwhm);
    float see, r;
    focstat::see(s, &see, 1000.2f, 500.7f, 1000);
    // For a Gaussian the seeing stays within 6 % of 0.45 times the FWHM: 1.8 for FWHM 4.
    EXPECT_NEAR(see / (0.45 * fwhm), 1, 0.06) << fwhm;
    focstat::ring(s, &r, 1000.2f, 500.7f);
    EXPECT_EQ(r, 0) << "a value falling from the centre";
  }
  // A ring of radius 5: steps 5 on the axes, 4 on the diagonals (5.66 pixels out).
  std::fill(s.c.begin(), s.c.end(), 1000.0f);
  for (int r = 480; r <= 520; ++r)
    for (int c = 980; c <= 1020; ++c)
      px(s, c, r) += float(5000 * std::exp(-std::pow(std::hypot(c - 1000, r - 500) - 5, 2) / 2));
  float r;
  focstat::ring(s, &r, 1000, 500);
  // The ring is the mean over eight rays of each ray's highest step: axes at step 5, diagonals at
  // step 4 of 1.4142 pixels, so (20 + 22.63) / 8, about 5.33.
  EXPECT_FLOAT_EQ(r, (20 + 1.4142f * 16) / 8);
  // The first of two equal values is the ring.
  std::fill(s.c.begin(), s.c.end(), 1000.0f);
  px(s, 1001, 500) = px(s, 1002, 500) = 2000;
  focstat::ring(s, &r, 1000, 500);
  // Only the +x ray holds the raised pair and takes step 1; the other seven give 0, so 1/8.
  EXPECT_FLOAT_EQ(r, 1.0f / 8);
  // The rays end at step 11 on the axes and step 8 on the diagonals.
  std::fill(s.c.begin(), s.c.end(), 1000.0f);
  px(s, 1011, 500) = px(s, 1008, 508) = 2000;
  px(s, 1012, 500) = px(s, 991, 491) = 5000;
  focstat::ring(s, &r, 1000, 500);
  // The 2000 pixels at the last steps, 11 on the axis and 8 on the diagonal, count; the 5000
  // pixels one step further do not.
  EXPECT_FLOAT_EQ(r, (11 + 1.4142f * 8) / 8);
}

TEST(Focstat, CentreFromTheSkySubtracted19x19Box) {
  focstat::Focstat& s = frame();
  px(s, 1009, 500) = px(s, 1000, 491) = 2000;
  px(s, 1010, 500) = px(s, 1000, 490) = px(s, 990, 500) = px(s, 1000, 510) = 1e6f;
  float cx, cy;
  focstat::center(s, 1000, 500, &cx, &cy, 1000);
  // Pixels at 10 from the centre lie outside the box; less sky, the two 2000 pixels weigh 1000
  // each, so x is (1000 + 1009) / 2 and y (500 + 491) / 2.
  EXPECT_FLOAT_EQ(cx, 1000 + 9.0f / 2);
  EXPECT_FLOAT_EQ(cy, 500 - 9.0f / 2);
}

TEST(Focstat, SkyBoxIsClippedToTheImage) {
  focstat::Focstat& s = frame();
  for (int r = 0; r < 155; ++r)
    for (int c = 0; c < 155; ++c) px(s, c, r) = 1200;
  float sky;
  // A 155 by 155 patch of 1200 fills the corner: sky 1200 at (5, 5) shows the clipped box stays
  // inside it, and the far corner gives 1000.
  focstat::getsky(s, 5, 5, &sky);
  EXPECT_NEAR(sky, 1200, 0.5);
  focstat::getsky(s, 4090, 4030, &sky);
  EXPECT_NEAR(sky, 1000, 0.5);
}

}  // namespace
