// Star walk, image turns and record-wise file reading.
#include <pgf/pgf.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A full 2048 x 2048 star image, pixel (i, r) counted from 1.
struct StarImage {
  // Zero-filled, so only the pixels a test sets can reach a positive threshold; the size is formed
  // as a long.
  std::vector<int16_t> map = std::vector<int16_t>(2048L * 2048L, 0);
  // Column i runs fastest: pixel (i, r) sits at (r - 1) * 2048 + (i - 1), so (1, 1) is element 0
  // and (2048, 2048) the last.
  int16_t &operator()(int i, int r) { return map[(r - 1) * 2048L + (i - 1)]; }
};

struct Walk {
  // Starts at -1, so a field the walk leaves unwritten shows as a mismatch rather than a plausible
  // zero.
  int xc = -1, yc = -1, sum = -1, ncol = -1;
};

// Every argument goes by address, as from Fortran; ix, iy and thresh are this function's own
// copies, so the caller's values stay.
Walk walk(StarImage &img, int ix, int iy, int thresh) {
  Walk w;
  center9_(&ix, &iy, img.map.data(), &thresh, &w.xc, &w.yc, &w.sum, &w.ncol);
  return w;
}

TEST(PgfCenter9, SinglePixel) {
  StarImage img;
  img(300, 400) = 77;
  img(300, 401) = 4;
  Walk w = walk(img, 300, 400, 5);
  EXPECT_EQ(w.ncol, 1);
  EXPECT_EQ(w.sum, 77);
  EXPECT_EQ(w.xc, 300);
  EXPECT_EQ(w.yc, 400);
  // Counted pixels come back negated; the neighbour holding 4 is below the threshold of 5 and is
  // left as it was.
  EXPECT_EQ(img(300, 400), -77);
  EXPECT_EQ(img(300, 401), 4);
}

TEST(PgfCenter9, VerticalBar) {
  StarImage img;
  const int16_t v[3] = {10, 30, 20};
  for (int c = 0; c < 3; ++c)
    for (int r = 50; r <= 54; ++r) img(100 + c, r) = v[c];
  Walk w = walk(img, 100, 52, 5);
  EXPECT_EQ(w.ncol, 3);
  // Five rows in each of three columns: 5 * (10 + 30 + 20) = 300.
  EXPECT_EQ(w.sum, 5 * 60);
  EXPECT_EQ(w.xc, 101);  // the column with the largest run
  EXPECT_EQ(w.yc, 52);
  for (int c = 0; c < 3; ++c)
    for (int r = 50; r <= 54; ++r) EXPECT_EQ(img(100 + c, r), -v[c]);
}

TEST(PgfCenter9, StartBelowThresholdGivesNoRunAndLeavesTheImage) {
  StarImage img;
  img(11, 10) = 50;  // a star next door, not reached
  Walk w = walk(img, 10, 10, 5);
  EXPECT_EQ(w.ncol, 0);
  EXPECT_EQ(w.sum, 0);
  EXPECT_EQ(w.xc, 10);
  EXPECT_EQ(w.yc, 10);
  EXPECT_EQ(img(11, 10), 50);
  // A start off the image is no run either.
  w = walk(img, 2049, 10, 5);
  EXPECT_EQ(w.ncol, 0);
}

TEST(PgfCenter9, WalkStopsAtTheLastColumnAndRow) {
  StarImage img;
  for (int i = 2046; i <= 2048; ++i)
    for (int r = 2046; r <= 2048; ++r) img(i, r) = 9;
  // The start lies on the last row; the 3 x 3 block of 9s gives 81, and its middle row is 2047.
  Walk w = walk(img, 2046, 2048, 5);
  EXPECT_EQ(w.ncol, 3);
  EXPECT_EQ(w.sum, 81);
  EXPECT_EQ(w.yc, 2047);
}

TEST(PgfTurnx2, AngleCodes) {
  struct Case {
    int it;
    std::vector<int16_t> out;
    int n1, n2;
  } cases[] = {
      {45, {1, 2, 3, 4, 5, 6}, 3, 2},   {-89, {1, 2, 3, 4, 5, 6}, 3, 2},
      {90, {3, 6, 2, 5, 1, 4}, 2, 3},   {180, {6, 5, 4, 3, 2, 1}, 3, 2},
      {270, {4, 1, 5, 2, 6, 3}, 2, 3},  {360, {1, 2, 3, 4, 5, 6}, 3, 2},
      {-90, {1, 4, 2, 5, 3, 6}, 2, 3},  {-180, {4, 5, 6, 1, 2, 3}, 3, 2},
      {-270, {6, 3, 5, 2, 4, 1}, 2, 3}, {-360, {3, 2, 1, 6, 5, 4}, 3, 2},
      {-450, {1, 2, 3, 4, 5, 6}, 3, 2},
  };
  // Each case starts from the same 3 x 2 array, n1 = 3 running fastest; 45 and -89 leave it as it
  // was, and quarter turns swap n1 and n2.
  for (const Case &c : cases) {
    std::vector<int16_t> a = {1, 2, 3, 4, 5, 6};
    int n1 = 3, n2 = 2;
    // Negative codes do not act as their positive equivalents: -90 differs from 270, and -360
    // reverses each row of three.
    turnx2_(a.data(), &n1, &n2, &c.it);
    EXPECT_EQ(a, c.out) << c.it;
    EXPECT_EQ(n1, c.n1) << c.it;
    EXPECT_EQ(n2, c.n2) << c.it;
  }
}

TEST(PgfTurnx2, ImageLargerThanTheWorkTableIsRefusedUntouched) {
  // One column over the 2048 x 2048 limit: the call must print "not turned" and leave both the
  // data and the sizes alone.
  int n1 = 2049, n2 = 2048, it = 90;
  std::vector<int16_t> a(static_cast<size_t>(n1) * n2);
  // A varied pattern, so any moved element shows in the comparison.
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<int16_t>(i * 7);
  const auto before = a;
  testing::internal::CaptureStdout();
  turnx2_(a.data(), &n1, &n2, &it);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("not turned"), std::string::npos) << out;
  EXPECT_EQ(n1, 2049);
  EXPECT_EQ(n2, 2048);
  EXPECT_TRUE(a == before);

  // The largest image that fits is turned.
  int m1 = 2048, m2 = 2048, half = 180;
  std::vector<int16_t> b(2048L * 2048L, 0);
  b.front() = 1;
  turnx2_(b.data(), &m1, &m2, &half);
  // A half turn sends the first element to the last, so a 2048 x 2048 image is still accepted.
  EXPECT_EQ(b.back(), 1);
}

class PgfReadxfile : public testing::Test {
 protected:
  fs::path dir, file;
  void SetUp() override {
    // The random seed and test name give each run and each test its own folder.
    dir = fs::temp_directory_path() /
          ("pgf_readx_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    file = dir / "rec.dat";
    std::ofstream o(file, std::ios::binary);
    // Six full 512-byte records and a 100-byte seventh; byte k holds k % 251.
    for (int i = 0; i < 6 * 512 + 100; ++i) o.put(static_cast<char>(i % 251));
  }
  void TearDown() override { fs::remove_all(dir); }

  // Reads as a Fortran caller does: the name in a blank-padded field of 120.
  std::vector<unsigned char> read(int ihead, int nbyte, size_t bufsize, const fs::path &name) {
    std::string field = name.string();
    // Blank-padded to 120 characters; the padded length is the hidden trailing argument.
    field.resize(120, ' ');
    // 0xEE marks every byte the read never wrote.
    std::vector<unsigned char> buf(bufsize, 0xEE);
    // ihead is the number of 512-byte records skipped before reading nbyte bytes.
    readxfile_(field.data(), &ihead, buf.data(), &nbyte, field.size());
    return buf;
  }
};

TEST_F(PgfReadxfile, WholeRecordsFromTheGivenOffset) {
  // Only whole records are delivered: 1000 bytes asked for gives one record of 512, and the other
  // 488 stay 0xEE.
  auto b = read(0, 1000, 1000, file);  // one record only
  for (int i = 0; i < 512; ++i) ASSERT_EQ(b[i], i % 251);
  for (int i = 512; i < 1000; ++i) ASSERT_EQ(b[i], 0xEE);

  b = read(5, 512, 512, file);  // skips 5 records: byte 2560 on
  for (int i = 0; i < 512; ++i) ASSERT_EQ(b[i], (2560 + i) % 251);

  // Records 5 and 6 exist, 7 is short (100 bytes), 8 is missing.
  b = read(4, 4 * 512, 4 * 512, file);
  // Skipping 4 records starts at byte 2048; only the two whole records arrive, and the 100-byte
  // tail is not copied.
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(b[i], (2048 + i) % 251);
  for (int i = 1024; i < 2048; ++i) ASSERT_EQ(b[i], 0xEE);
}

TEST_F(PgfReadxfile, FileThatCannotBeOpenedLeavesTheBuffer) {
  testing::internal::CaptureStdout();
  auto b = read(0, 1024, 1024, dir / "missing.dat");
  // The 0xEE fill checked below shows nothing reached the buffer.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "open error\n");
  for (unsigned char c : b) ASSERT_EQ(c, 0xEE);
}

TEST_F(PgfReadxfile, UnlinkRemovesExactlyTheNamedFile) {
  std::string field = file.string();
  // Trailing blanks must be trimmed from the name before the file is removed.
  field.resize(100, ' ');
  unlink_(field.data(), field.size());
  EXPECT_FALSE(fs::exists(file));

  // A long name is taken whole: the file named by its first 77 characters stays.
  std::string longname = (dir / std::string(120, 'x')).string();
  std::string prefix = longname.substr(0, 77);
  // The file named by the 77-character prefix shows whether the name was cut short.
  std::ofstream(longname).put('a');
  std::ofstream(prefix).put('b');
  unlink_(longname.data(), longname.size());
  EXPECT_FALSE(fs::exists(longname));
  EXPECT_TRUE(fs::exists(prefix));
}

}  // namespace
