// Amplifier placement, overscan medians, the turn and the sky level.
#include <reduce/reduce.h>
#include <reduce/split.h>

#include <pgc/pgc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

using namespace reduce;

// Even-length medians are the mean of the two middle values truncated toward zero: 1009 and 1010
// give 1009, 2 and 3 give 2, and -4 and -3 give -3, not -4.
TEST(Xmedian, TruncatedMiddleOfTheSortedValues) {
  struct Case {
    std::vector<float> v;
    int want;
  } cases[] = {
      {{1000, 1019, 1001, 1018, 1002, 1017, 1003, 1016, 1004, 1015,
        1005, 1014, 1006, 1013, 1007, 1012, 1008, 1011, 1009, 1010},
       1009},
      {{3, 1, 2}, 2},
      {{4, 1, 3, 2}, 2},
      {{-4, -3}, -3},
      {{7}, 7},
      {{5, 5, 5, 9, 1, 1}, 5},
      {{1001, 990,  1000, 2000, 1,    1000, 1001, 1001, 1001, 1001,
        1001, 1000, 1000, 1000, 1000, 1000, 1000, 3,    3,    50000},
       1000},
  };
  for (const auto& c : cases) {
    auto v = c.v;
    EXPECT_EQ(xmedian(v.data(), static_cast<int>(v.size())), c.want);
    // xmedian must leave the caller's array in its given order, so the copy still equals the case
    // after the call.
    EXPECT_EQ(v, c.v);  // left as given
  }
}

TEST(Xmedian, LongListsAgreeWithAFullSort) {
  std::mt19937 rng(7);
  // The sizes fall on both sides of 64 and 4096 and mix odd and even counts; the values are
  // integers from -500 to 2499.
  for (int n : {21, 64, 65, 4095, 4096}) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (auto& x : v) x = static_cast<float>(rng() % 3000) - 500.0f;
    auto s = v;
    std::sort(s.begin(), s.end());
    float m = n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2.0f;
    // The int cast truncates the float mean, matching the truncated middle checked above.
    EXPECT_EQ(xmedian(v.data(), n), static_cast<int>(m)) << n;
  }
}

namespace {

// Where the value at amplifier row r, column s lands: the placement table,
// then the overscan move to the right edge.
std::pair<int, int> landing(int k, int m, int r, int s) {
  // The first index picks CCDs 1–2 or 3–4; flip turns amplifier rows upside down and mirror
  // reverses columns.
  static const bool flip[2][4] = {{true, true, false, false}, {false, false, true, true}};
  static const bool mirror[2][4] = {{true, false, true, false}, {false, true, false, true}};
  int g = k <= 2 ? 0 : 1;
  int R = flip[g][m - 1] ? 4095 - r : r;
  int C = mirror[g][m - 1] ? 4071 - s : s;
  // Mirrored overscan columns land at 2016..2055 and move to 4032..4071, shifting later data left
  // by 40. Example: CCD 1, amplifier 1, row 0, column 2016 gives R 4095, C 2055, then C 4071, the
  // last value.
  if (C >= 2016 && C < 2056)
    C = 4032 + (C - 2016);
  else if (C >= 2056)
    C -= 40;
  return {R, C};
}

}  // namespace

TEST(PlaceAmp, CornersOfEveryAmplifier) {
  std::vector<std::uint16_t> a(std::size_t(kAmpRows) * kAmpCols, 0);
  std::vector<std::uint16_t> b(std::size_t(kCcdRows) * kCcdCols);
  // The points are the first and last data columns (0, 2015) and overscan columns (2016, 2035) on
  // amplifier rows 0 and 2047, plus one interior point; values 1..9 tell them apart.
  const int pts[][2] = {{0, 0},       {0, 2015},    {0, 2016},    {0, 2035},  {2047, 0},
                        {2047, 2015}, {2047, 2016}, {2047, 2035}, {700, 1234}};
  for (int i = 0; i < 9; ++i)
    a[std::size_t(pts[i][0]) * kAmpCols + pts[i][1]] = std::uint16_t(i + 1);
  for (int k = 1; k <= 4; ++k) {
    for (int m = 1; m <= 4; ++m) {
      // Clearing before each call means a hit can only come from this amplifier's placement.
      std::fill(b.begin(), b.end(), 0);
      place_amp(a.data(), k, m, b.data());
      for (int i = 0; i < 9; ++i) {
        auto [R, C] = landing(k, m, pts[i][0], pts[i][1]);
        EXPECT_EQ(b[std::size_t(R) * kCcdCols + C], i + 1)
            << "ccd " << k << " amp " << m << " point " << i;
      }
    }
  }
  // The stated first and last values of the CCD files.
  std::fill(b.begin(), b.end(), 0);
  place_amp(a.data(), 1, 4, b.data());
  EXPECT_EQ(b[0], 1);  // CCD 1, row 0 starts with amplifier 4's row 0, column 0
  std::fill(b.begin(), b.end(), 0);
  place_amp(a.data(), 1, 1, b.data());
  EXPECT_EQ(b.back(), 3);  // ...and row 4095 ends with amplifier 1's row 0, column 2016
  std::fill(b.begin(), b.end(), 0);
  place_amp(a.data(), 3, 1, b.data());
  EXPECT_EQ(b[0], 1);  // CCD 3 starts with amplifier 1
}

TEST(PlaceAmp, FourAmplifiersFillEveryValueOnce) {
  std::vector<std::uint16_t> a(std::size_t(kAmpRows) * kAmpCols);
  for (int k = 1; k <= 4; ++k) {
    std::vector<std::uint16_t> b(std::size_t(kCcdRows) * kCcdCols, 0);
    for (int m = 1; m <= 4; ++m) {
      // Each amplifier is filled with its own number, so a CCD value shows which amplifier wrote
      // it, and a zero left over would be a value none wrote.
      std::fill(a.begin(), a.end(), std::uint16_t(m));
      place_amp(a.data(), k, m, b.data());
    }
    // Each row: 2016 data + 20 overscan of its left amplifier, the same of its right one.
    for (int R : {0, 2047, 2048, 4095}) {
      const std::uint16_t* row = b.data() + std::size_t(R) * kCcdCols;
      int left = row[0], right = row[4031];
      // A row's left and right halves must come from different amplifiers.
      EXPECT_NE(left, right);
      EXPECT_EQ(std::count(row, row + 2016, left), 2016);
      EXPECT_EQ(std::count(row + 2016, row + 4032, right), 2016);
      EXPECT_EQ(std::count(row + 4032, row + 4052, left), 20);
      EXPECT_EQ(std::count(row + 4052, row + 4072, right), 20);
    }
    EXPECT_EQ(std::count(b.begin(), b.end(), 0), 0);
  }
}

namespace {

// CCD image in host order with a row-dependent overscan: left strip r%5 + 300..319,
// right strip 1000..1019 (median 1009) as values after the offset.
std::vector<std::int16_t> ccd_image() {
  std::vector<std::int16_t> b(std::size_t(kCcdRows) * kCcdCols);
  for (int r = 0; r < kCcdRows; ++r) {
    std::int16_t* row = b.data() + std::size_t(r) * kCcdCols;
    // Data values follow a row- and column-dependent pattern between -30000 and 29999.
    for (int s = 0; s < kCcdData; ++s) row[s] = std::int16_t((r * 13 + s * 7) % 60000 - 30000);
    for (int j = 0; j < 20; ++j) {
      // Since 7 and 3 share no factor with 20, each loop writes every overscan column once in
      // shuffled order. The stored values are offset by -32768, so the left strip reads 300 + r%5
      // + j after adding 32768 back.
      row[4032 + (j * 7) % 20] = std::int16_t(300 + r % 5 + j - 32768);
      row[4052 + (j * 3) % 20] = std::int16_t(1000 + j - 32768);
    }
  }
  return b;
}

}  // namespace

TEST(Turn, MediansPerRowAndTheTurnedImage) {
  auto b = ccd_image();
  // Bytes 0x80 0x00 and 0x7f 0xff as stored in the file.
  unsigned char* p = reinterpret_cast<unsigned char*>(b.data());
  // After the swap these become -32768 at CCD row 0, column 0, and 32767 at row 4095, column 4031:
  // 0 and 65535 once the offset is added, the extremes of the range.
  p[0] = 0x80;
  p[1] = 0x00;
  // Byte offset of row 4095, column 4031, at two bytes per value.
  std::size_t last = (std::size_t(4095) * kCcdCols + 4031) * 2;
  p[last] = 0x7f;
  p[last + 1] = 0xff;
  pgc::swap2(p, 4);
  pgc::swap2(p + last, 2);

  std::vector<float> xd1(kCcdRows), xd2(kCcdRows);
  overscan_medians(b.data(), xd1.data(), xd2.data());
  for (int r : {0, 1, 4, 4095}) {
    // Left strip 300..319 plus r%5 has middles 309 and 310 plus r%5, truncated to 309 + r%5; the
    // right strip 1000..1019 gives 1009.
    EXPECT_EQ(xd1[r], 309 + r % 5);
    EXPECT_EQ(xd2[r], 1009);
  }
  std::vector<float> c(std::size_t(kRedRows) * kRedCols);
  turn(b.data(), xd1.data(), xd2.data(), c.data());
  auto at = [&](int row, int col) { return c[std::size_t(row) * kRedCols + col]; };
  // CCD column s becomes reduced row 4031 - s and CCD row r becomes reduced column r, so row 0,
  // column 0 ends in the last reduced row.
  EXPECT_EQ(at(4031, 0), 0.0f - 309);       // CCD row 0, column 0: last stored row
  EXPECT_EQ(at(0, 4095), 65535.0f - 1009);  // CCD row 4095, column 4031: first stored row
  auto val = [&](int r, int s) { return 32768.0f + b[std::size_t(r) * kCcdCols + s]; };
  // Column 2015 still takes the left strip's median and column 2016 the right's.
  EXPECT_EQ(at(4031 - 2015, 7), val(7, 2015) - xd1[7]);  // last left column
  EXPECT_EQ(at(4031 - 2016, 7), val(7, 2016) - xd2[7]);  // first right column

  // Same as the plain column-by-column form, and the same from the float image.
  std::vector<float> a(b.size());
  // The float form holds the values with the 32768 offset already added.
  for (std::size_t i = 0; i < b.size(); ++i) a[i] = 32768.0f + b[i];
  std::vector<float> fx1(kCcdRows), fx2(kCcdRows), c2(c.size());
  overscan_medians(a.data(), fx1.data(), fx2.data());
  EXPECT_EQ(fx1, xd1);
  EXPECT_EQ(fx2, xd2);
  turn(a.data(), fx1.data(), fx2.data(), c2.data());
  EXPECT_EQ(c2, c);
  bool same = true;
  for (int r = 0; r < kCcdRows && same; ++r)
    for (int s = 0; s < kCcdData; ++s)
      if (c[std::size_t(4031 - s) * kRedCols + r] !=
          a[std::size_t(r) * kCcdCols + s] - (s < 2016 ? xd1[r] : xd2[r])) {
        same = false;
        break;
      }
  EXPECT_TRUE(same);

  // From the file's byte order, band by band: the same rows.
  std::vector<std::uint16_t> raw(b.size());
  for (std::size_t i = 0; i < b.size(); ++i) {
    auto u = static_cast<std::uint16_t>(b[i]);
    // Swapping each value's bytes back gives the values in the file's byte order.
    raw[i] = static_cast<std::uint16_t>((u >> 8) | (u << 8));
  }
  std::vector<float> rx1(kCcdRows), rx2(kCcdRows), band(std::size_t(96) * kRedCols);
  overscan_medians_raw(raw.data(), rx1.data(), rx2.data());
  EXPECT_EQ(rx1, xd1);
  EXPECT_EQ(rx2, xd2);
  bool bands_same = true;
  // Each 96-row band must equal the same rows of the whole turned image.
  for (int row0 = 0; row0 < kRedRows; row0 += 96) {
    ASSERT_TRUE(turn_raw(raw.data(), rx1.data(), rx2.data(), band.data(), row0, 96));
    bands_same = bands_same &&
                 std::equal(band.begin(), band.end(), c.begin() + std::ptrdiff_t(row0) * kRedCols);
  }
  EXPECT_TRUE(bands_same);
  ASSERT_TRUE(turn_raw_be(raw.data(), rx1.data(), rx2.data(), band.data(), 1920, 96));
  // turn_raw_be writes big-endian floats; they are swapped back before the compare, with the
  // length given in bytes.
  pgc::swap4(band.data(), static_cast<int>(band.size() * 4));
  EXPECT_TRUE(std::equal(band.begin(), band.end(), c.begin() + std::ptrdiff_t(1920) * kRedCols));
  // Both calls must refuse the band rather than write it.
  EXPECT_FALSE(turn(b.data(), xd1.data(), xd2.data(), band.data(), 16, 32));    // not on a tile
  EXPECT_FALSE(turn(b.data(), xd1.data(), xd2.data(), band.data(), 4000, 64));  // past the end
}

namespace {

std::vector<float> sky_image(const float level[4]) {
  std::vector<float> c(std::size_t(kRedRows) * kRedCols, 12345.0f);
  // Four 100 x 100 blocks at two row and two column starts, in order top-left, top-right,
  // bottom-left, bottom-right, on a background of 12345.
  const int rows[4] = {1816, 1816, 2116, 2116}, cols[4] = {1848, 2148, 1848, 2148};
  std::mt19937 rng(3);
  for (int b = 0; b < 4; ++b)
    for (int i = 0; i < 100; ++i)
      for (int j = 0; j < 100; ++j)
        c[std::size_t(rows[b] + i) * kRedCols + cols[b] + j] =
            level[b] == 0 ? 0.0f : level[b] + static_cast<float>(rng() % 41) - 20.0f;
  return c;
}

}  // namespace

TEST(Stat4sky, FourBlocksAndTheirMean) {
  const float level[4] = {2000, 3000, 4000, 5000};
  auto c = sky_image(level);
  testing::internal::CaptureStdout();
  float sky = stat4sky(c.data());
  std::string out = testing::internal::GetCapturedStdout();
  float got[4];
  ASSERT_EQ(std::sscanf(out.c_str(), "4 block's skyadu: %f %f %f %f\n", &got[0], &got[1], &got[2],
                        &got[3]),
            4)
      << out;
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], level[i], 4.0) << i;
  // The returned sky is the mean of the four printed block values.
  EXPECT_FLOAT_EQ(sky, (got[0] + got[1] + got[2] + got[3]) / 4);
  char line[96];
  std::snprintf(line, sizeof line, "4 block's skyadu: %9.2f %9.2f %9.2f %9.2f\n", got[0], got[1],
                got[2], got[3]);
  // The line must match the %9.2f layout exactly, not just parse.
  EXPECT_EQ(out, line);
}

TEST(Stat4sky, FirstBlockAtZeroGivesTheSecondBlock) {
  const float level[4] = {0, 3000, 4000, 5000};
  auto c = sky_image(level);
  testing::internal::CaptureStdout();
  float sky = stat4sky(c.data());
  std::string out = testing::internal::GetCapturedStdout();
  float got[4];
  ASSERT_EQ(std::sscanf(out.c_str(), "4 block's skyadu: %f %f %f %f\n", &got[0], &got[1], &got[2],
                        &got[3]),
            4);
  EXPECT_EQ(got[0], 0.0f);
  // With the first block at 0 the result is the second block's value, not the mean.
  EXPECT_EQ(sky, got[1]);
}

TEST(Skyadu, ValueFillsColumns11To30) {
  std::vector<char> head(72 * 80, ' ');
  std::memcpy(head.data() + 32 * 80, "SKYADU  =", 9);
  std::memcpy(head.data() + 32 * 80 + 32, "XY", 2);
  put_skyadu(head.data(), 1234.5f);
  std::string c(head.data() + 32 * 80, 80);
  // The card's own text after the "/" stays.
  EXPECT_EQ(c.substr(0, 34), "SKYADU  =              1234.50 /XY");
  // atoi skips the leading spaces and stops at the decimal point, giving 1234.
  EXPECT_EQ(std::atoi(c.c_str() + 12), 1234);  // read from column 13, as the readers do
}
