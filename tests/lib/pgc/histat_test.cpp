#include <gtest/gtest.h>
#include <pgc/pgc.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Result {
  float peak, sigma;
  std::string out;  // what was printed
};

Result run_histat(const std::vector<int>& h) {
  Result r{};
  testing::internal::CaptureStdout();
  pgc::histat(h.data(), &r.peak, &r.sigma, static_cast<int>(h.size()) - 1);
  r.out = testing::internal::GetCapturedStdout();
  return r;
}

// Counts following a Gaussian of height a and width s (bins) about bin c, bins 0..n.
std::vector<int> gaussian(int n, double c, double s, double a) {
  std::vector<int> h(n + 1, 0);
  for (int k = 1; k <= n; ++k)
    h[k] = static_cast<int>(std::lround(a * std::exp(-0.5 * (k - c) * (k - c) / (s * s))));
  return h;
}

// Samples whose histogram is h (value v for bin v + 101).
std::vector<short> samples_of(const std::vector<int>& h) {
  std::vector<short> s;
  for (std::size_t b = 0; b < h.size(); ++b) s.insert(s.end(), h[b], static_cast<short>(b - 101));
  return s;
}

TEST(Histat, ShapesOfHistogram) {
  struct Case {
    const char* what;
    std::vector<int> h;
    float peak, peak_tol, sig_lo, sig_hi;
    int zero_det_lines;
  };
  std::vector<Case> cases;
  cases.push_back({"gaussian sigma 20 about bin 1101", gaussian(2000, 1101, 20, 10000), 1100, 0.01f,
                   19, 20, 0});
  {
    std::vector<int> h(11, 0);
    h[1] = 500;
    cases.push_back({"counts in bin 1 only", h, 0, 0, 1, 1, 2});
  }
  {  // equal highest bins at 100 and 300, both within 10 %-90 %: the lower is the mode
    auto a = gaussian(400, 100, 5, 1000), b = gaussian(400, 300, 5, 1000);
    for (std::size_t k = 0; k < a.size(); ++k) a[k] += b[k];
    cases.push_back({"two equal peaks", a, 99, 0.05f, 4, 6, 0});
  }
  {  // running count exactly 0.1 T at a tall bin: it is a candidate (and the mode)
    std::vector<int> h(1501, 0);
    h[100] = 100;
    for (int k = 200; k < 1000; ++k) h[k] = 1;
    h[1500] = 100;
    cases.push_back({"mode at exactly 10 %", h, 99, 0.05f, 1, 400, 0});
  }
  {  // running count exactly 0.9 T at a tall bin
    std::vector<int> h(1501, 0);
    for (int k = 1; k <= 800; ++k) h[k] = 1;
    h[900] = 100;
    h[1500] = 100;
    cases.push_back({"mode at exactly 90 %", h, 899, 0.05f, 1, 400, 0});
  }
  {  // narrow spike: kernel still 3 bins, width never below 1
    std::vector<int> h(1001, 0);
    h[499] = 10;
    h[500] = 1000;
    h[501] = 10;
    cases.push_back({"narrow spike", h, 499, 0.05f, 1, 1, 0});
  }
  {  // decay from bin 1: the fit strays below the width guess, the peak falls back on the median
    std::vector<int> h(60, 0);
    for (int k = 1; k < 60; ++k) h[k] = static_cast<int>(std::lround(1000 * std::exp(-k / 5.0)));
    cases.push_back({"median fall-back", h, 3, 0, 1, 10, 0});
  }
  for (const auto& c : cases) {
    const Result r = run_histat(c.h);
    EXPECT_NEAR(r.peak, c.peak, c.peak_tol) << c.what;
    EXPECT_GE(r.sigma, c.sig_lo) << c.what;
    EXPECT_LE(r.sigma, c.sig_hi) << c.what;
    std::string want;
    for (int i = 0; i < c.zero_det_lines; ++i) want += " Zero determinant from SOLVE\n";
    EXPECT_EQ(r.out, want) << c.what;
  }
}

TEST(Histat, HistogramWithoutCountsGivesDefinedResult) {
  struct Case {
    std::vector<int> h;
    int n;
  } cases[] = {{{0, 0, 0, 0}, 3}, {{7, 0, 0}, 2}, {{0}, 0}, {{0}, -5}};
  for (const auto& c : cases) {
    float p = -1, s = -1;
    pgc::histat(c.h.data(), &p, &s, c.n);
    EXPECT_EQ(p, 0.0f);
    EXPECT_EQ(s, 1.0f);
  }
}

TEST(WhiteBlack, CountsValuesFromMinus101To32665) {
  std::vector<int> hist(32767, 99);  // the worker clears it itself
  const std::vector<short> map{-101, 32665, -102, 32666, -32768, 32767, 0};
  float p, s;
  pgc::white_black_1(map.data(), static_cast<int>(map.size()), 1, &p, &s, hist.data());
  long total = 0;
  for (int c : hist) total += c;
  EXPECT_EQ(total, 3);
  EXPECT_EQ(hist[0], 1);
  EXPECT_EQ(hist[32766], 1);
  EXPECT_EQ(hist[101], 1);
}

TEST(WhiteBlack, EdgeImages) {
  struct Case {
    const char* what;
    std::vector<short> map;
    int n1, n2;
    float peak, sigm;
  };
  std::vector<Case> cases = {
      {"constant image of 0", std::vector<short>(10000, 0), 100, 100, 0, 1},
      {"no sample in range", std::vector<short>(50, -2000), 50, 1, 0, 1},
      {"only -101 (bin 0 never counts)", std::vector<short>(50, -101), 1, 50, 0, 1},
      {"no samples", std::vector<short>(1, 5), 0, 7, 0, 1},
  };
  for (const auto& c : cases) {
    float p = -1, s = -1;
    pgc::white_black(c.map.data(), c.n1, c.n2, &p, &s);
    EXPECT_EQ(p, c.peak) << c.what;
    EXPECT_EQ(s, c.sigm) << c.what;
  }
}

TEST(WhiteBlack, AgreesWithHistatOnTheSameCounts) {
  const auto h = gaussian(32766, 1101, 20, 3000);
  const auto map = samples_of(h);
  float p, s;
  pgc::white_black(map.data(), 1, static_cast<int>(map.size()), &p, &s);
  int m = 0;
  for (int k = 1; k < static_cast<int>(h.size()); ++k)
    if (h[k]) m = k;
  float hp, hs;
  pgc::histat(h.data(), &hp, &hs, m);
  EXPECT_EQ(p, hp - 100.0f);
  EXPECT_EQ(s, hs);
  EXPECT_NEAR(p, 1000.0f, 0.01f);
}

TEST(Parbol, FitsAndDegenerateInputs) {
  struct Case {
    std::vector<float> a;  // a[0] unused
    float xpeak, sigma;
    const char* out;
  } cases[] = {
      {{0, 1, 2, 1}, 2.0f, 0.70710678f, ""},
      {{0, 0, 0, 0, 0}, 0, 0, ""},
      {{0, 3}, 0, 0, " Zero determinant from SOLVE\n"},
  };
  for (const auto& c : cases) {
    float xp = -1, sg = -1;
    testing::internal::CaptureStdout();
    pgc::parbol(c.a.data(), static_cast<int>(c.a.size()) - 1, &xp, &sg);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    EXPECT_NEAR(xp, c.xpeak, 1e-5);
    EXPECT_NEAR(sg, c.sigma, 1e-5);
  }
}

TEST(Solve, PivotsAndZeroDeterminant) {
  auto at = [](std::vector<float>& a, int r, int k) -> float& { return a[25 * r + k]; };
  {  // needs a row exchange: first pivot is 0 in row 1
    std::vector<float> a(625, 0.0f);
    at(a, 1, 1) = 0;
    at(a, 1, 2) = 2;
    at(a, 2, 1) = 3;
    at(a, 2, 2) = 1;
    float b[3] = {0, 4, 5};  // 2y = 4, 3x + y = 5 -> x = 1, y = 2
    testing::internal::CaptureStdout();
    pgc::solve(a.data(), b, 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NEAR(b[1], 1.0f, 1e-6);
    EXPECT_NEAR(b[2], 2.0f, 1e-6);
  }
  struct Case {
    float a11;
    int n;
    float b1;
    const char* out;
  } cases[] = {
      {4.0f, 1, 2.0f, ""},  // n = 1 divides
      {0.0f, 1, 0.0f, ""},  // n = 1 with a zero pivot: 0, no message
  };
  for (const auto& c : cases) {
    std::vector<float> a(625, 0.0f);
    at(a, 1, 1) = c.a11;
    float b[2] = {0, 8};
    testing::internal::CaptureStdout();
    pgc::solve(a.data(), b, c.n);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(b[1], c.b1);
  }
  {  // first column all zeros: one message, zero solution
    std::vector<float> a(625, 0.0f);
    for (int r = 1; r <= 3; ++r)
      for (int k = 2; k <= 3; ++k) at(a, r, k) = static_cast<float>(r + k);
    float b[4] = {0, 1, 2, 3};
    testing::internal::CaptureStdout();
    pgc::solve(a.data(), b, 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " Zero determinant from SOLVE\n");
    EXPECT_EQ(b[1], 0.0f);
    EXPECT_EQ(b[2], 0.0f);
    EXPECT_EQ(b[3], 0.0f);
  }
}

}  // namespace
