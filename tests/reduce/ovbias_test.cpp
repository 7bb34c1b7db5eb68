// The overscan and bias reduction's routines: running medians, grading, the
// frame fix table and the sky level with its levelling.
#include <reduce/ovbias.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace reduce;
using namespace reduce::ovbias;

namespace {

std::vector<float> noisy(int n, unsigned seed, bool fractional) {
  std::mt19937 rng(seed);
  std::vector<float> v(static_cast<std::size_t>(n));
  for (auto& x : v) {
    x = static_cast<float>(static_cast<int>(rng() % 41) - 20);
    if (fractional) x += static_cast<float>(rng() % 4) * 0.25f;
  }
  return v;
}

int median_of(std::vector<float> v) {
  std::sort(v.begin(), v.end());
  return static_cast<int>(v[v.size() / 2]);
}

}  // namespace

TEST(Profiles, ShellSortSortsAnyLength) {
  for (int n : {3, 4, 9, 20, 99, 500, 999, 4096}) {
    auto v = noisy(n, static_cast<unsigned>(n), true);
    auto want = v;
    std::sort(want.begin(), want.end());
    sortx1(v.data(), n);
    EXPECT_EQ(v, want) << n;
  }
}

TEST(Profiles, RunningMedianWindowsAtTheEnds) {
  auto v = noisy(2048, 3, false);
  auto first = [&](int n) { return median_of({v.begin(), v.begin() + n}); };
  auto last = [&](int n) { return median_of({v.end() - n, v.end()}); };
  EXPECT_EQ(xmed2(v.data(), 2048, 0, 99), first(9));
  EXPECT_EQ(xmed2(v.data(), 2048, 3, 99), first(9));
  EXPECT_EQ(xmed2(v.data(), 2048, 5, 99), first(11));
  EXPECT_EQ(xmed2(v.data(), 2048, 2047, 99), last(9));
  EXPECT_EQ(xmed2(v.data(), 2048, 2042, 99), last(11));
  EXPECT_EQ(xmed2(v.data(), 2048, 1000, 99), median_of({v.begin() + 951, v.begin() + 1050}));
  // Truncated toward zero.
  std::vector<float> neg(20, -3.5f);
  EXPECT_EQ(xmed2(neg.data(), 20, 10, 9), -3);
}

TEST(Profiles, SlidingRunningMedianEqualsTheFreshSortAtEveryPosition) {
  for (bool fractional : {false, true})
    for (int w : {9, 99, 499, 999}) {
      auto v = noisy(2048, static_cast<unsigned>(w), fractional);
      // Plateaus and ties as real overscan medians have them.
      std::fill(v.begin() + 300, v.begin() + 700, 5.0f);
      std::vector<float> fast(2048);
      xmed2_all(v.data(), 2048, w, fast.data());
      for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(fast[static_cast<std::size_t>(i)],
                  static_cast<float>(xmed2(v.data(), 2048, i, w)))
            << "w " << w << " i " << i;
    }
}

TEST(Profiles, SlopeAdjustmentAndInterpolation) {
  std::vector<float> v = {5, 3, 4, 1};
  adjustslope(v.data(), 4, 1);
  EXPECT_EQ(v, (std::vector<float>{5, 3, 3, 1}));
  v = {5, 3, 4, 1};
  adjustslope(v.data(), 4, 0);
  EXPECT_EQ(v, (std::vector<float>{1, 1, 1, 1}));

  std::vector<float> y = {10, 99, 99, 99, 20, 7}, z = {-1, -1, -1, -1, -1, -1};
  insert(y.data(), z.data(), 0, 4);
  EXPECT_EQ(y, (std::vector<float>{10, 12.5f, 15, 17.5f, 20, 7}));
  EXPECT_EQ(z, (std::vector<float>{-1, 12.5f, 15, 17.5f, -1, -1}));  // its own ends stay
  insert(y.data(), y.data(), 4, 5);  // adjacent ends: nothing between them
  EXPECT_EQ(y[4], 20);
  EXPECT_EQ(y[5], 7);
}

namespace {

// A CCD file's values in memory (big-endian as stored), every data pixel of
// row r given by level(r).
template <class F>
void fill_rows(Ovbias& st, int row0, int col0, F level) {
  for (int r = row0; r < row0 + kHalf; ++r)
    for (int s = col0; s < col0 + kAmpData; ++s) {
      auto v = static_cast<std::uint16_t>(static_cast<std::uint16_t>(level(r)) ^ 0x8000u);
      st.b[static_cast<std::size_t>(r) * kCcdCols + static_cast<std::size_t>(s)] =
          static_cast<std::uint16_t>(v >> 8 | v << 8);
    }
}

// The profiles of one half from per-row medians: 99- and 499-row running medians.
void half_profiles(const std::vector<float>& xd, std::vector<float>& yd, std::vector<float>& zd) {
  yd.resize(kHalf);
  zd.resize(kHalf);
  xmed2_all(xd.data(), kHalf, 99, yd.data());
  xmed2_all(xd.data(), kHalf, 499, zd.data());
}

// Per-row medians shaped as the generator shapes them for each mark.
std::vector<float> shaped(char mark) {
  std::vector<float> xd(kHalf, 400);
  for (int i = 0; i < kHalf; ++i) {
    if (mark >= '2' && i >= 700 && i < 820) xd[static_cast<std::size_t>(i)] += 8;
    if (mark >= '3' && i >= 1100 && i < 1400) xd[static_cast<std::size_t>(i)] += 8;
    if (mark >= '4' && i >= 1600) xd[static_cast<std::size_t>(i)] += 10;
  }
  return xd;
}

std::unique_ptr<Ovbias> blank_run(const std::string& name) {
  auto st = std::make_unique<Ovbias>();
  st->name = name;
  st->argc = 3;
  std::memset(st->b.data(), 0, st->b.size() * 2);
  return st;
}

}  // namespace

TEST(Judge, ShapesLeadToTheirMarks) {
  auto st = blank_run("d5534.0045_1.fit");
  fill_rows(*st, 0, 0, [](int r) { return 1000 + r % 3; });
  struct Case {
    char shape;
    int selector;
    char want;
  } cases[] = {
      {'1', 0, '1'}, {'2', 0, '2'}, {'3', 0, '3'},
      {'4', 0, '4'}, {'4', 5, '3'},  // selector 5 keeps every gate away from method 4
      {'4', 6, '3'},                 // selector 6: constant profile, never method 4
      {'2', 2, '2'},                 // a selector naming another gate changes nothing here
  };
  for (const auto& c : cases) {
    std::vector<float> yd, zd;
    half_profiles(shaped(c.shape), yd, zd);
    testing::internal::CaptureStdout();
    char mark = judge(yd.data(), zd.data(), kHalf, 0, 0, 4, c.selector, 1, st->b.data());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mark, c.want) << c.shape << " selector " << c.selector;
    EXPECT_EQ(out.substr(0, 1), " ") << out;  // the grading sums are printed
    if (c.selector == 6) {
      EXPECT_TRUE(std::all_of(yd.begin(), yd.end(), [&](float x) { return x == yd[0]; }));
    }
    if (c.shape == '1') {
      EXPECT_EQ(out, " 0_0 ");
    }
  }
}

TEST(Judge, ForcedGateTakesTheRowSkyShiftedToTheOverscan) {
  auto st = blank_run("d5534.0045_1.fit");
  // Gate 4: rows 2048-4095, right data. Constant rows give their own value as sky.
  fill_rows(*st, kHalf, kAmpData, [](int r) { return 1000 + 3 * ((r - kHalf) / 100); });
  // Rows without any pixel below 32000: the empty histogram's level 0.
  fill_rows(*st, kHalf, kAmpData, [](int r) {
    int i = r - kHalf;
    return i >= 100 && i < 110 ? 40000 : 1000 + 3 * (i / 100);
  });
  std::vector<float> yd, zd;
  half_profiles(shaped('1'), yd, zd);
  std::vector<float> before = yd;
  testing::internal::CaptureStdout();
  char mark = judge(yd.data(), zd.data(), kHalf, kHalf, kAmpData, 4, 4, 4, st->b.data());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no grading sums for a forced gate
  EXPECT_EQ(mark, '4');
  // The 20 lowest values: overscan 400 throughout; the sky's ten empty rows
  // at 0 and ten at 1000. The offset is 400 - 500.
  int off = -100;
  EXPECT_EQ(yd[0], 1000.0f + static_cast<float>(off));
  EXPECT_EQ(yd[1500], 1000.0f + 45 + static_cast<float>(off));
  EXPECT_EQ(yd[104], static_cast<float>(off));
  EXPECT_EQ(zd[104], 0.0f);
  for (float v : yd) ASSERT_TRUE(std::isfinite(v));
}

TEST(Grade, MarksInTheInstrumentCardAndSlopeOfEarlyNights) {
  for (int night : {5700, 5701}) {
    auto st = blank_run("d5700.0001_1.fit");
    st->night = night;
    st->selector = 3;  // gate 3 forced to method 4, spared the slope adjustment
    std::memset(st->head.data(), ' ', st->head.size());
    std::memcpy(st->head.data() + 18 * kCard, "INSTRUME= 'camera   XYZW' ", 26);
    fill_rows(*st, 0, 0, [](int) { return 1000; });
    fill_rows(*st, 0, kAmpData, [](int) { return 1000; });
    fill_rows(*st, kHalf, 0, [](int) { return 1000; });
    fill_rows(*st, kHalf, kAmpData, [](int) { return 1000; });
    // A falling then rising left profile: the slope adjustment flattens gate 1's rise.
    for (int i = 0; i < kCcdRows; ++i) {
      float v = 400.0f + static_cast<float>(std::abs(i % kHalf - 1024) / 200);
      st->yd1[static_cast<std::size_t>(i)] = st->zd1[static_cast<std::size_t>(i)] = v;
      st->yd2[static_cast<std::size_t>(i)] = st->zd2[static_cast<std::size_t>(i)] = 400.0f;
    }
    testing::internal::CaptureStdout();
    grade(*st);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(st->head.data() + 18 * kCard + 26, 4), std::string(st->osmark.data(), 4));
    EXPECT_EQ(out.substr(out.size() - 4), std::string(st->osmark.data(), 4));
    EXPECT_EQ(st->osmark[2], '4');
    if (night == 5700) {
      EXPECT_EQ(st->yd1[2000], 400.0f);  // running minimum from row 0
    } else {
      EXPECT_EQ(st->yd1[2000], 404.0f);
    }
  }
}

namespace {

// A run whose profiles hold constants per gate, ready for the fix table.
std::unique_ptr<Ovbias> fix_run(const std::string& name, int night, long ccd) {
  auto st = blank_run(name);
  st->night = night;
  st->ccd = ccd;
  for (int i = 0; i < kCcdRows; ++i) {
    auto u = static_cast<std::size_t>(i);
    float hi = i >= kHalf ? 2 : 0;
    st->yd1[u] = 100 + hi;
    st->yd2[u] = 200 + hi;
    st->zd1[u] = 300 + hi;
    st->zd2[u] = 400 + hi;
    st->xd1[u] = static_cast<float>(i);  // raw medians tell where they were taken
    st->xd2[u] = static_cast<float>(-i);
  }
  return st;
}

std::string stages(Ovbias& st) {
  testing::internal::CaptureStdout();
  fix_stages(st);
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(FixTable, HoldsEveryRule) {
  EXPECT_EQ(fix_rule_counts(), (std::array<int, 5>{75, 100, 80, 45, 12}));
  EXPECT_EQ(fix_distinct_keys(), 291);
}

TEST(FixTable, StageOneSelectorLevellingAndMatching) {
  struct Case {
    const char* name;
    int selector;
    float avsky, aslope;
  } cases[] = {
      {"d5508_0087_3.fit", 2, 0, 0},    {"d5473_0026_1.fit", 3, 0, 0},
      {"d5473_0026_1.fits", 3, 0, 0},   // characters after the key are not compared
      {"./d5473_0026_1.fit", 0, 0, 0},  // nothing is skipped before it
      {"d5473.0026_1.fit", 0, 0, 0},    {"D5473_0026_1.fit", 0, 0, 0},
      {"d5535_0132_1.fit", 4, 0, 0},    {"d5827_0092_4.fit", 5, 0, 0},
      {"d5866_0204_2.fit", 6, 0, 0},    {"d5824_0039_3.fit", 0, 0.49f, 0.016f},
      {"d5827_0018_3.fit", 0, 0.8f, 0},
  };
  for (const auto& c : cases) {
    auto st = fix_run(c.name, 0, 1);
    st->selector = 9;
    st->avsky = 9;
    fix_stage1(*st);
    EXPECT_EQ(st->selector, c.selector) << c.name;
    EXPECT_EQ(st->avsky, c.avsky) << c.name;
    if (c.avsky != 0) {
      EXPECT_EQ(st->aslope, c.aslope) << c.name;
    }
  }
}

TEST(FixTable, StageOneInterpolations) {
  // Right side, end copy then span: rows 1900 to 2047 of the profile one level.
  auto st = fix_run("d5889_0112_3.fit", 5889, 3);
  for (int i = 0; i < kCcdRows; ++i) st->yd2[static_cast<std::size_t>(i)] = static_cast<float>(i);
  fix_stage1(*st);
  for (int i = 1900; i <= 2047; ++i) ASSERT_EQ(st->yd2[static_cast<std::size_t>(i)], 1900.0f) << i;
  EXPECT_EQ(st->yd2[2048], 2048.0f);
  EXPECT_EQ(st->zd2[2000], 1900.0f);
  EXPECT_EQ(st->zd2[2047], 400.0f);  // its twin's end copy came from its own row 1900
  // Left side, no copy: the line between rows 3000 and 3500, twin included.
  st = fix_run("d5507.0087_2.fit", 5507, 2);
  st->yd1[3000] = 100;
  st->yd1[3500] = 200;
  fix_stage1(*st);
  EXPECT_EQ(st->yd1[3250], 150.0f);
  EXPECT_EQ(st->zd1[3250], 150.0f);
  EXPECT_EQ(st->yd2[3250], 202.0f);
}

TEST(FixTable, StageTwoOnlyForItsNights) {
  struct Case {
    const char* name;
    int night, frame;
    long ccd;
    int selector;
    const char* line;
    float g1, g2, g3, g4;  // profile of each gate afterwards (row 0 of the half)
  } cases[] = {
      // Two rules select gate 2 with 20: lowered once.
      {"d5862_0174_2.fit", 5862, 174, 2, 6, " *0 2 6 ", 100, 180, 102, 202},
      // Offsets on both sides.
      {"d5864_0022_1.fit", 5864, 22, 1, 0, " *0 1 0 ", 98, 200, 102, 199},
      // CCD 4 with selector 0: gate 4 takes its raw medians unless exempt.
      {"d5860_0099_4.fit", 5860, 99, 4, 0, " *4 4 0 ", 100, 200, 102, -2048},
      {"d5860_0017_4.fit", 5860, 17, 4, 0, " *0 4 0 ", 100, 200, 102, 202},
      {"d5861_0077_4.fit", 5861, 77, 4, 6, " *0 4 6 ", 100, 200, 102, 202},
      // Raw medians of gate 3 from its own list.
      {"d5863_0041_4.fit", 5863, 41, 4, 0, " *4 4 0 ", 100, 200, 2048, -2048},
      // Frame-number rule of CCD 2: gate 4 raised by 2.
      {"d5866_0037_2.fit", 5866, 37, 2, 0, " *0 2 0  #37 ", 100, 200, 102, 204},
      {"d5866.0037_2.fit", 5866, 37, 2, 0, " *0 2 0  #37 ", 100, 200, 102, 204},
      {"d5866_0037_3.fit", 5866, 37, 3, 0, " *0 3 0 ", 100, 200, 102, 202},
      // Outside nights 5858 to 5866 nothing of stage 2 happens.
      {"d5857_0099_4.fit", 5857, 99, 4, 0, "", 100, 200, 102, 202},
      {"d5867_0099_4.fit", 5867, 99, 4, 0, "", 100, 200, 102, 202},
      {"d5858_0099_4.fit", 5858, 99, 4, 0, " *4 4 0 ", 100, 200, 102, -2048},
  };
  for (const auto& c : cases) {
    auto st = fix_run(c.name, c.night, c.ccd);
    st->frame = c.frame;
    st->selector = c.selector;
    EXPECT_EQ(stages(*st), c.line) << c.name;
    EXPECT_EQ(st->yd1[0], c.g1) << c.name;
    EXPECT_EQ(st->yd2[0], c.g2) << c.name;
    EXPECT_EQ(st->yd1[kHalf], c.g3) << c.name;
    EXPECT_EQ(st->yd2[kHalf], c.g4) << c.name;
  }
}

TEST(FixTable, StagesThreeToFive) {
  // Raw medians of gate 3, then the line between rows 2600 and 2680 of them.
  auto st = fix_run("d5888_0083_4.fit", 5888, 4);
  EXPECT_EQ(stages(*st), "");
  EXPECT_EQ(st->yd1[2500], 2500.0f);
  EXPECT_EQ(st->yd1[2640], 2640.0f);
  // Again with a bump in the raw medians: it is bridged.
  st = fix_run("d5888_0083_4.fit", 5888, 4);
  st->xd1[2640] = 0;
  stages(*st);
  EXPECT_EQ(st->yd1[2640], 2640.0f);
  EXPECT_EQ(st->yd1[2600], 2600.0f);

  // Raw medians of gate 4 in stage 3.
  st = fix_run("d5895_0212_2.fit", 5895, 2);
  stages(*st);
  EXPECT_EQ(st->yd2[3000], -3000.0f);
  EXPECT_EQ(st->yd1[3000], 102.0f);

  struct Case {
    const char* name;
    float g1, g2, g3, g4;  // rows 0 and 2048 of each side afterwards
  } cases[] = {
      {"d5888_0081_3.fit", 95, 200, 2048, 202},  // stage 3 raw gate 3, stage 4 gate 1 by 5
      {"d5888_0185_1.fit", 100, 200, 103.5f, 202}, {"d5892_0024_2.fit", 100, 196, 108, 202},
      {"d5894_0196_2.fit", 100, 203, 102, 208},    {"d5895_0024_2.fit", 100, 203, 102, 215},
      {"d5891_0064_2.fit", 100, 200, 102, 202},  // rows 3690 on only
      {"d5895_0213_1.fit", 100, 200, 102, 202},
  };
  for (const auto& c : cases) {
    st = fix_run(c.name, 0, 2);
    stages(*st);
    EXPECT_EQ(st->yd1[0], c.g1) << c.name;
    EXPECT_EQ(st->yd2[0], c.g2) << c.name;
    EXPECT_EQ(st->yd1[kHalf], c.g3) << c.name;
    EXPECT_EQ(st->yd2[kHalf], c.g4) << c.name;
  }
  st = fix_run("d5891_0064_2.fit", 0, 2);
  stages(*st);
  EXPECT_EQ(st->yd1[3689], 102.0f);
  EXPECT_EQ(st->yd1[3690], 99.0f);
  EXPECT_EQ(st->yd2[4095], 199.0f);
  // Set to the value of one row.
  st = fix_run("d5896_0063_4.fit", 0, 4);
  st->yd2[4090] = 7;
  stages(*st);
  EXPECT_EQ(st->yd2[2048], 7.0f);
  EXPECT_EQ(st->yd2[4095], 7.0f);
  EXPECT_EQ(st->yd2[2047], 200.0f);
}

namespace {

// The sky rows of a reduced image with each gate's block at a constant level.
std::vector<float> sky_band(const float level[4]) {
  std::vector<float> c(static_cast<std::size_t>(kSkyRows) * kRedCols);
  for (int r = kSkyRow0; r < kSkyRow0 + kSkyRows; ++r)
    for (int col = 0; col < kRedCols; ++col) {
      int g = r >= 2016 ? (col < 2048 ? 0 : 2) : (col < 2048 ? 1 : 3);
      c[static_cast<std::size_t>(r - kSkyRow0) * kRedCols + static_cast<std::size_t>(col)] =
          level[g];
    }
  return c;
}

}  // namespace

TEST(Stat4sky, SkyLevelAndLevelling) {
  struct Case {
    float level[4];
    const char* marks;
    float factor, slope;
    float sky;
    bool on[4];
    float diff[4];
  } cases[] = {
      {{1000, 1100, 1200, 1300}, "1111", 0.8f, 0, 1150, {}, {}},
      {{1000, 1100, 1200, 1300}, "4123", 0, 0, 1200, {}, {}},  // factor 0: no levelling
      {{1000, 0, 1200, 1300}, "4111", 0.8f, 0, 1300, {}, {}},  // gate 2 at 0: gate 4's level
      {{1000, 1100, 1200, 1300}, "4111", 0.49f, 0.016f, 1200, {true}, {0.49f * 100}},
      // Both partners unusable: toward the mean of the usable gates.
      {{1000, 1100, 1200, 1300}, "4411", 0.8f, 0, 1250, {true, true}, {0.8f * 250, 0.8f * 150}},
      // No usable gate: the mean of all four, nothing levelled.
      {{1000, 1100, 1200, 1300}, "4444", 0.8f, 0, 1150, {}, {}},
  };
  for (const auto& c : cases) {
    auto band = sky_band(c.level);
    std::array<char, 4> marks;
    std::copy(c.marks, c.marks + 4, marks.begin());
    float sky = -1;
    testing::internal::CaptureStdout();
    Levelling lev = stat4sky(band.data(), kSkyRow0, &sky, c.factor, marks, c.slope);
    std::string out = testing::internal::GetCapturedStdout();
    char want[200];
    std::snprintf(want, sizeof want, " block's skyadu: %9.2f %9.2f %9.2f %9.2f\n", c.level[0],
                  c.level[1], c.level[2], c.level[3]);
    for (int g = 0; g < 4; ++g)
      if (c.on[g]) {
        char line[80];
        std::snprintf(line, sizeof line, "marked 4, adjust a little*****%f\n", c.diff[g]);
        std::strcat(want, line);
      }
    EXPECT_EQ(out, want) << c.marks;
    EXPECT_FLOAT_EQ(sky, c.sky) << c.marks;
    for (int g = 0; g < 4; ++g) {
      EXPECT_EQ(lev.on[static_cast<std::size_t>(g)], c.on[g]) << c.marks << g;
      if (c.on[g]) {
        EXPECT_FLOAT_EQ(lev.diff[static_cast<std::size_t>(g)], c.diff[g]);
      }
    }
  }
}

TEST(Stat4sky, ValuesNoSampleCanHoldAreLeftOut) {
  // A strange bias frame can leave values far outside 16 bits, or none at all.
  float level[4] = {1000, 1100, 1200, 1300};
  auto band = sky_band(level);
  const float odd[] = {std::nanf(""), 1e9f, -1e9f, 70000.0f, -70000.0f};
  for (int r = 2016; r < 2416; r += 2)
    for (int t = 0; t < 40; t += 2)
      band[static_cast<std::size_t>(r - kSkyRow0) * kRedCols + 1648 + static_cast<std::size_t>(t)] =
          odd[(r / 2 + t / 2) % 5];
  float sky = 0;
  testing::internal::CaptureStdout();
  stat4sky(band.data(), kSkyRow0, &sky, 0, {'1', '1', '1', '1'}, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " block's skyadu:   1000.00   1100.00   1200.00   1300.00\n");
  EXPECT_EQ(sky, 1150.0f);
}

TEST(Stat4sky, LevellingRampAcrossTheGate) {
  Levelling lev;
  lev.on = {true, false, false, false};
  lev.diff = {49, 0, 0, 0};
  lev.aslope = 0.016f;
  std::vector<float> c(static_cast<std::size_t>(96) * kRedCols, 10.0f);
  level_rows(c.data(), 2016, 96, lev);  // gate 1: rows 2016 on, columns 0-2047
  EXPECT_EQ(c[0], 59.0f);
  EXPECT_EQ(c[1], 10.0f + (49.0f - 0.016f));
  EXPECT_EQ(c[2047], 10.0f + (49.0f - 2047.0f * 0.016f));
  EXPECT_EQ(c[2048], 10.0f);
  std::vector<float> d(static_cast<std::size_t>(96) * kRedCols, 10.0f);
  level_rows(d.data(), 1920, 96, lev);  // gate 2's rows: untouched
  EXPECT_EQ(d, std::vector<float>(d.size(), 10.0f));
}
