// Second-form histogram statistics: guard values, counting range, the
// Gaussian estimate and the static table's independence between calls.
#include <pgf/pgf.h>
#include <pgc/pgc.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Counts of a Gaussian of sigma 20 bins about bin `centre`, in bins 1 .. n.
std::vector<int> gaussian(int centre, int n, double height = 10000.0) {
  std::vector<int> h(n, 0);
  for (int k = 1; k <= n; ++k)
    h[k - 1] =
        static_cast<int>(std::lround(height * std::exp(-0.5 * std::pow((k - centre) / 20.0, 2))));
  return h;
}

// Samples whose histogram is the Gaussian above, sky level `sky`.
std::vector<int16_t> gaussian_image(int sky) {
  std::vector<int16_t> img;
  auto h = gaussian(sky + 101, sky + 300, 200.0);
  for (int k = 1; k <= static_cast<int>(h.size()); ++k)
    img.insert(img.end(), h[k - 1], static_cast<int16_t>(k - 101));
  return img;
}

struct Result {
  float peak, sigma;
};

Result wb(const std::vector<int16_t> &img) {
  int n1 = static_cast<int>(img.size()), n2 = 1;
  Result r{};
  whitexblack_(img.data(), &n1, &n2, &r.peak, &r.sigma);
  return r;
}

TEST(PgfHistat, GaussianHistogramGivesModeMeanPeakAndWidths) {
  auto h = gaussian(1101, 2200);
  int n = 2200, mode, maxh;
  float xmean, xpeak, fsigma, gsigma;
  histat_(h.data(), &mode, &maxh, &xmean, &xpeak, &fsigma, &gsigma, &n);
  EXPECT_EQ(mode, 1100);
  EXPECT_EQ(maxh, 10000);
  EXPECT_NEAR(xmean, 1100.0f, 0.01f);
  EXPECT_NEAR(xpeak, 1100.0f, 0.01f);
  EXPECT_GE(fsigma, 19.0f);
  EXPECT_LE(fsigma, 21.0f);
  EXPECT_GE(gsigma, 19.0f);
  EXPECT_LE(gsigma, 21.0f);
}

TEST(PgfHistat, FittedPeakMatchesTheFirstFormToTheBit) {
  // Peaks just below bin 1024: the window start is added to the fitted point
  // number first and 1 taken off after, in single precision; adding
  // (start - 1) at once rounds differently there.
  for (double s : {5.0, 8.0, 11.0}) {
    const int n = 2100;
    std::vector<int> h(n + 1, 0);  // h[k] is bin k (the first form's layout)
    for (int k = 1; k <= n; ++k)
      h[k] =
          static_cast<int>(std::lround(10000.0 * std::exp(-0.5 * std::pow((k - 1023.003) / s, 2))));
    int nn = n, mode, maxh;
    float xmean, xpeak, fsigma, gsigma, peak1, sigma1;
    histat_(h.data() + 1, &mode, &maxh, &xmean, &xpeak, &fsigma, &gsigma, &nn);
    pgc::histat(h.data(), &peak1, &sigma1, n);
    EXPECT_EQ(xpeak, peak1) << "sigma " << s;
  }
}

TEST(PgfHistat, EmptyOrModelessHistogramReportsMinus9999) {
  float fsigma = 3.25f, xmean, xpeak, gsigma = 7.0f;
  int mode, maxh;
  std::vector<int> empty(50, 0);
  std::vector<int> one(50, 0);
  one[20] = 1000;  // everything in one bin: no bin lies between 10 % and 90 %
  for (auto *h : {&empty, &one}) {
    int n = 50;
    histat_(h->data(), &mode, &maxh, &xmean, &xpeak, &fsigma, &gsigma, &n);
    EXPECT_EQ(mode, -9999);
    EXPECT_EQ(maxh, -9999);
    EXPECT_EQ(xmean, -9999.0f);
    EXPECT_EQ(xpeak, -9999.0f);
    EXPECT_EQ(gsigma, 0.0f);
    EXPECT_EQ(fsigma, 3.25f) << "fsigma is left as it was";
  }
  int zero = 0;
  histat_(one.data(), &mode, &maxh, &xmean, &xpeak, &fsigma, &gsigma, &zero);
  EXPECT_EQ(mode, -9999);

  // A constant image: peak -10099 and sigma 1 (the first form would say 0 and 1).
  std::vector<int16_t> img(64 * 64, 0);
  int n1 = 64, n2 = 64;
  Result r{};
  whitexblack_(img.data(), &n1, &n2, &r.peak, &r.sigma);
  EXPECT_EQ(r.peak, -10099.0f);
  EXPECT_EQ(r.sigma, 1.0f);
}

TEST(PgfHistat, SkyLevelAndNoiseOfAnImage) {
  Result r = wb(gaussian_image(1000));
  EXPECT_NEAR(r.peak, 1000.0f, 0.01f);
  EXPECT_GE(r.sigma, 19.0f);
  EXPECT_LE(r.sigma, 21.0f);
}

TEST(PgfHistat, CountsSamplesFromMinus100To32766Only) {
  // Half the samples at the edge value, half at 50 (or 32700): the result
  // is "no mode" exactly when the edge value is not counted.
  struct Case {
    int16_t edge, other;
    bool counted;
  } cases[] = {{-100, 50, true}, {-101, 50, false}, {32766, 32700, true}, {32767, 32700, false}};
  for (const Case &c : cases) {
    std::vector<int16_t> img(10, c.other);
    for (int i = 0; i < 5; ++i) img[i] = c.edge;
    Result r = wb(img);
    if (c.counted)
      EXPECT_NE(r.peak, -10099.0f) << c.edge;
    else
      EXPECT_EQ(r.peak, -10099.0f) << c.edge;
  }
}

TEST(PgfHistat, StaticTableKeepsNothingBetweenCalls) {
  const auto sky = gaussian_image(1000);
  const auto other = gaussian_image(3000);
  Result first = wb(sky);
  wb(other);
  Result again = wb(sky);
  EXPECT_EQ(first.peak, again.peak);
  EXPECT_EQ(first.sigma, again.sigma);
}

TEST(PgfHistat, ParabolaAndSolver) {
  float a[3] = {1, 2, 1}, xpeak, sigma;
  int n = 3;
  parbol_(a, &n, &xpeak, &sigma);
  EXPECT_NEAR(xpeak, 2.0f, 1e-5);
  EXPECT_NEAR(sigma, 0.7071f, 1e-4);

  float zeros[3] = {0, 0, 0};
  parbol_(zeros, &n, &xpeak, &sigma);
  EXPECT_EQ(xpeak, 0.0f);
  EXPECT_EQ(sigma, 0.0f);

  // One point: singular normal equations, reported by solve_ with two blanks.
  int one = 1;
  testing::internal::CaptureStdout();
  parbol_(a, &one, &xpeak, &sigma);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  Zero determinant from SOLVE\n");
  EXPECT_EQ(xpeak, 0.0f);
  EXPECT_EQ(sigma, 0.0f);

  // Column-major 25 x 25: a(1,1) = 0 forces a row exchange.
  float m[25 * 25] = {};
  m[0 + 25 * 0] = 0;
  m[0 + 25 * 1] = 2;  // row 1: 0 2
  m[1 + 25 * 0] = 4;
  m[1 + 25 * 1] = 1;    // row 2: 4 1
  float b[2] = {6, 7};  // solution (1, 3)
  int two = 2;
  solve_(m, b, &two);
  EXPECT_NEAR(b[0], 1.0f, 1e-6);
  EXPECT_NEAR(b[1], 3.0f, 1e-6);
}

}  // namespace
