// QGIF: canvas geometry, colours, palette, row and block records, canvas
// growth and failures, each picture decoded by giflib.
#include "drive.h"
#include "gifread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Shot {
  std::string line;  // what the device printed
  DecodedGif gif;
  // Pixels are stored row by row, so px(19, 2028) on a 2048-wide image reads element 2028 * 2048 +
  // 19; at() throws for a position outside the image, which fails the test instead of reading past
  // it.
  int px(int col, int row) const { return gif.pixels.at(size_t(row) * gif.img_width + col); }
};

// One picture of w by h device units on an opened QGIF device.
Shot qgif_picture(float w, float h, const std::vector<Op> &ops) {
  Shot s;
  // The device announces the finished picture on stdout, so output is captured around the whole
  // picture to learn the name of the file it wrote.
  testing::internal::CaptureStdout();
  picture(qgdriv_, "ignored", w, h, ops);
  s.line = testing::internal::GetCapturedStdout();
  // The file name follows the last double space; the substr skips those two spaces and drops the
  // one final character, the newline, so a line ending in "  pgplot.gif\n" gives "pgplot.gif".
  // Without a double space the GIF is left unread.
  const size_t at = s.line.rfind("  ");
  if (at != std::string::npos)
    s.gif = decode_gif_file(s.line.substr(at + 2, s.line.size() - at - 3));
  return s;
}

class Qgif : public InTmp {};

TEST_F(Qgif, DefaultPictureGeometryAndPalette) {
  // Here device x lands in canvas column x + 19 and device y in row 2028 - y: the view gets 19
  // blank pixels on each side plus one for the end point, 19 + 2010 + 19 = 2048. Op 15 sets the
  // colour, 13 marks one point and 12 draws a line between two points.
  Shot s = qgif_picture(2009, 2009,
                        {{15, {5}},
                         {13, {0, 0}},
                         {15, {7}},
                         {13, {2009, 2009}},
                         {15, {3}},
                         {12, {0, 1000, 3, 1000}}});
  // The printed line starts with the canvas size, 2009 + 39 = 2048 each way, followed by the file
  // name.
  EXPECT_NE(s.line.find("2048*2048  pgplot"), std::string::npos) << s.line;
  ASSERT_TRUE(s.gif.ok);
  EXPECT_EQ(s.gif.width, 2048);
  EXPECT_EQ(s.gif.img_height, 2048);
  EXPECT_EQ(s.px(19, 2028), 5);
  EXPECT_EQ(s.px(2028, 19), 7);
  // The line from x 0 to 3 at y 1000 fills columns 19 to 22 of row 1028 and stops at its end
  // point.
  for (int c = 19; c <= 22; ++c) EXPECT_EQ(s.px(c, 1028), 3) << c;
  EXPECT_EQ(s.px(23, 1028), 0);
  // the margin stays black
  for (int k = 0; k < 19; ++k) EXPECT_EQ(s.px(k, 2028) + s.px(2029 + k, 19) + s.px(19, k), 0);
  const struct {
    int index, grey;
  } ramp[] = {{16, 38}, {17, 40}, {50, 124}, {100, 252}, {101, 255}, {102, 0}, {255, 0}};
  // Indices 16 to 101 form a grey ramp that ends in white at 101; 102 and above are black, and
  // every entry has equal red, green and blue.
  for (const auto &r : ramp)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(s.gif.palette.at(3 * r.index + c), r.grey) << r.index;
  const std::vector<uint8_t> base = {0,   0,   0,   255, 255, 255, 255, 0,   0,   0,   255, 0,
                                     0,   0,   255, 0,   255, 255, 255, 0,   255, 255, 255, 0,
                                     255, 127, 0,   127, 255, 0,   0,   255, 127, 0,   127, 255,
                                     127, 0,   255, 255, 0,   127, 85,  85,  85,  170, 170, 170};
  // The first 48 bytes are the RGB triples of the fixed colour indices 0 to 15.
  EXPECT_EQ(std::vector<uint8_t>(s.gif.palette.begin(), s.gif.palette.begin() + 48), base);
}

TEST_F(Qgif, ColourIndices) {
  // Indices are rounded to the nearest whole number, so 101.6 gives 102 while 102.6 becomes 103;
  // 103, 102.6 and -2 come out as 1, and 300 comes out as 44.
  const struct {
    float ci;
    int want;
  } cases[] = {{5, 5},  {102, 102}, {103, 1},      {300, 44},
               {-2, 1}, {0, 0},     {101.6f, 102}, {102.6f, 1}};
  // A colour 9 line lies under the points. Each case then marks x = 2i, y = 0, which in a view 10
  // high lands in canvas row 29, column 19 + 2i.
  std::vector<Op> ops = {{15, {9}}, {12, {0, 0, 20, 0}}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    ops.push_back({15, {cases[i].ci}});
    ops.push_back({13, {float(2 * i), 0}});
  }
  Shot s = qgif_picture(20, 10, ops);
  ASSERT_TRUE(s.gif.ok);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(s.px(19 + 2 * int(i), 29), cases[i].want) << cases[i].ci;
}

TEST_F(Qgif, RowAndBlockRecords) {
  // 898 values from x = 0 on the top row of a 500-wide picture: the rest of
  // the canvas row, right margin included, then the next canvas row.
  std::vector<float> row = {0, 300};
  for (int i = 0; i < 898; ++i) row.push_back(float(16 + i % 80));
  std::vector<float> block = {2, 3};  // canvas column 2, row 3, 2 x 2 values
  for (float v : {40.f, 41.f, 42.f, 43.f}) block.push_back(v);
  ASSERT_EQ(call(qgdriv_, 9).rbuf[1], 1.0f);
  call(qgdriv_, 11, {500, 300});
  Reply six = call(qgdriv_, 6);
  EXPECT_EQ(six.rbuf[1], 500.0f);
  EXPECT_EQ(six.rbuf[3], 300.0f);
  call(qgdriv_, 26, row);
  call(qgdriv_, 27, block, "", 64, 4);  // n + 2 counted, n x n sent
  // Records reaching outside the canvas write nothing there.
  call(qgdriv_, 26, {0, 100000, 7, 7, 7});
  // x = -600 maps to column -581, left of the canvas; the expected count of zero sevens shows that
  // none of its values lands anywhere.
  call(qgdriv_, 26, {-600, 310, 7, 7});
  call(qgdriv_, 26, {0, -200, 7, 7});
  call(qgdriv_, 27, {-3, -3, 9}, "", 64, 3);
  // With n = 2 this block covers columns 537 and 538 of rows 0 and 1. Its four nines are therefore
  // the only ones expected, since the one-value block at -3, -3 writes none.
  call(qgdriv_, 27, {537, 0, 9, 9, 9, 9}, "", 64, 4);  // wraps past the right edge
  testing::internal::CaptureStdout();
  call(qgdriv_, 14);
  std::string line = testing::internal::GetCapturedStdout();
  call(qgdriv_, 10);
  // The canvas is 500 + 39 by 300 + 39, which is the same 19-pixel margins plus the end point.
  EXPECT_EQ(line.substr(0, 9), "539*339  ");
  // After the 9-character size prefix, the name runs up to the final newline.
  DecodedGif g = decode_gif_file(line.substr(9, line.size() - 10));
  ASSERT_TRUE(g.ok);
  auto px = [&](int c, int r) { return int(g.pixels.at(size_t(r) * 539 + c)); };
  for (int i = 0; i < 898; ++i) {
    // Value i sits 19 + i pixels into canvas row 19 and carries on into row 20 after 520 values.
    const int idx = 19 * 539 + 19 + i;
    ASSERT_EQ(px(idx % 539, idx / 539), 16 + i % 80) << i;
  }
  EXPECT_EQ(px(2, 3), 40);
  EXPECT_EQ(px(3, 3), 41);
  EXPECT_EQ(px(2, 4), 42);
  EXPECT_EQ(px(3, 4), 43);
  int sevens = 0, nines = 0;
  for (uint8_t v : g.pixels) {
    sevens += v == 7;
    nines += v == 9;
  }
  EXPECT_EQ(sevens, 0);
  EXPECT_EQ(nines, 4);
}

TEST_F(Qgif, LargerViewSurfaceGrowsTheCanvas) {
  Shot s = qgif_picture(2500, 2000, {{15, {4}}, {13, {2500, 2000}}, {13, {0, 0}}});
  ASSERT_TRUE(s.gif.ok);
  // The canvas grows to the view plus 39 in each direction, where 2048 would otherwise apply.
  EXPECT_EQ(s.gif.img_width, 2539);
  EXPECT_EQ(s.gif.img_height, 2039);
  EXPECT_EQ(s.px(2519, 19), 4);
  EXPECT_EQ(s.px(19, 2019), 4);
  // the next, smaller picture is cleared
  Shot t = qgif_picture(10, 10, {});
  ASSERT_TRUE(t.gif.ok);
  for (uint8_t v : t.gif.pixels) ASSERT_EQ(v, 0);
}

TEST_F(Qgif, PictureBeyondTheGifSizeIsRefused) {
  ASSERT_EQ(call(qgdriv_, 9).rbuf[1], 1.0f);
  testing::internal::CaptureStdout();
  call(qgdriv_, 11, {70000, 10});
  call(qgdriv_, 13, {5, 5});
  call(qgdriv_, 14);
  const std::string out = testing::internal::GetCapturedStdout();
  call(qgdriv_, 10);
  // 70039 exceeds the 65535 that a GIF's 16-bit width field can hold. The picture is refused, and
  // the later point and end make no file.
  EXPECT_EQ(out, " picture too large for a GIF: 70039*49\n");
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(Qgif, OpeningFailsWhereNoFileCanBeMade) {
  const auto here = std::filesystem::current_path();
  std::filesystem::create_directory("gone");
  std::filesystem::current_path("gone");
  // The working directory is removed while it is still current, so the device cannot create its
  // file there.
  std::filesystem::remove(here / "gone");
  testing::internal::CaptureStdout();
  Reply r = call(qgdriv_, 9);
  const std::string out = testing::internal::GetCapturedStdout();
  // The directory is restored before the checks so that the rest of the test runs in a directory
  // that exists.
  std::filesystem::current_path(here);
  // rbuf[1] of 0 and nbuf of -1 mark the failed open.
  EXPECT_EQ(r.rbuf[1], 0.0f);
  EXPECT_EQ(r.nbuf, -1);
  EXPECT_EQ(out.substr(0, 24), "cannot open file: pgplot");
  // Drawing calls on the unopened device touch nothing.
  call(qgdriv_, 11, {100, 100});
  call(qgdriv_, 13, {1, 1});
  call(qgdriv_, 14);
  EXPECT_TRUE(std::filesystem::is_empty(here));
}

}  // namespace
