// Chinese text: glyph indices, and the generated glyphs drawn on QGIF and HP
// in all three directions and both sizes, against the font file itself.
#include <plotext/plotext.h>

#include "pclread.h"
#include "plotfix.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

namespace {

TEST(ChineseCodes, GlyphIndices) {
  const struct {
    int code, index;
  } cases[] = {{308, 196}, {309, 197}, {1601, 1411}, {8794, 8178}, {8801, 0},
               {195, 0},   {100, 0},   {200, 94},    {-5, 0},      {101, 1}};
  for (const auto &c : cases) EXPECT_EQ(n_lib__(&c.code), c.index) << c.code;
  for (int index : {1, 94, 95, 196, 1411, 8178}) {
    const int code = n_code__(&index);
    EXPECT_EQ(n_lib__(&code), index);
  }
}

// Font pixel (i, r) of glyph g, both from 1, read from the file by its layout.
struct Glyphs {
  std::vector<unsigned char> f;
  int n;
  Glyphs(const std::string &path, int n_) : n(n_) {
    std::ifstream in(path, std::ios::binary);
    f.assign(std::istreambuf_iterator<char>(in), {});
  }
  bool ink(int g, int i, int r) const {
    const size_t at = n == 24 ? size_t(g - 1) * 72 + (r - 1) * 3 + (i - 1) / 8
                              : size_t(g - 1) * 288 + ((i - 1) / 8) * 48 + (r - 1);
    return at < f.size() && (f[at] >> (7 - (i - 1) % 8)) & 1;
  }
};

class Chinese : public PlotTest {};

// One font pixel per device pixel on QGIF (75 dpi: 4/300 inch a pixel).
TEST_F(Chinese, DirectionsOnQgif) {
  const Glyphs g24(fonts + "/han.24", 24);
  const int codes[] = {308, 100, 1601};  // 196, no glyph, 1411
  const struct {
    int j2;
    float x, y;
  } cases[] = {{0, 10, 10}, {1, 150, 10}, {-1, 250, 200}};
  open("/QGIF", 4, 1);
  const int h = int(height);
  for (const auto &c : cases) plotext::chinese(24, c.x, c.y, codes, 3, 0, c.j2, fonts);
  const DecodedGif pic = close_gif();
  ASSERT_TRUE(pic.ok);
  int checked = 0;
  for (const auto &c : cases)
    for (int k : {0, 1, 2}) {
      const int glyph = k == 0 ? 196 : k == 2 ? 1411 : 0;
      for (int r = 1; r <= 24; ++r)
        for (int i = 1; i <= 24; ++i) {
          int x, y;  // device pixel of font pixel (i, r) of character k
          if (c.j2 == 0) {
            x = int(c.x) + 25 * k + i - 1;
            y = int(c.y) + 24 - r;
          } else if (c.j2 > 0) {
            x = int(c.x) + r - 1;
            y = int(c.y) + 25 * k + i - 1;
          } else {
            x = int(c.x) + i - 1;
            y = int(c.y) - 25 * k - (r - 1);
          }
          const bool want = glyph > 0 && g24.ink(glyph, i, r);
          ASSERT_EQ(qgif_at(pic, x, y, h) != 0, want)
              << c.j2 << " char " << k << " (" << i << "," << r << ")";
          ++checked;
        }
    }
  EXPECT_EQ(checked, 3 * 3 * 576);
}

TEST_F(Chinese, LargeFontOnQgif) {
  const Glyphs g48(fonts + "/han.48", 48);
  const int codes[] = {8794, 101};  // the last glyph (cut short in the file), then glyph 1
  open("/QGIF", 4, 1);
  const int h = int(height);
  plotext::chinese(48, 10, 100, codes, 2, 4, 0,
                   fonts);  // magnification 4: one device pixel a font pixel
  const DecodedGif pic = close_gif();
  ASSERT_TRUE(pic.ok);
  for (int k : {0, 1})
    for (int r = 1; r <= 48; ++r)
      for (int i = 1; i <= 48; ++i)
        ASSERT_EQ(qgif_at(pic, 10 + 49 * k + i - 1, 100 + 48 - r, h) != 0,
                  g48.ink(k == 0 ? 8178 : 1, i, r))
            << k << " (" << i << "," << r << ")";
}

// 300 dpi: the default size is a 2 x 2 block of dots a font pixel (24), the
// large font one dot a font pixel; all three directions.
TEST_F(Chinese, DirectionsAndSizesOnHp) {
  const struct {
    int font, j2;
    float x, y;
  } cases[] = {{24, 0, 100, 3000}, {24, 1, 600, 2000},  {24, -1, 1000, 3000},
               {48, 0, 100, 1000}, {48, 1, 1800, 1500}, {48, -1, 1400, 3000}};
  open("x.hp/HP");
  const int codes[] = {309, 8794};
  for (const auto &c : cases) plotext::chinese(c.font, c.x, c.y, codes, 2, 0, c.j2, fonts);
  cpgclos();
  std::set<std::pair<int, int>> want;  // {row from the top, x}
  for (const auto &c : cases) {
    const Glyphs g(fonts + (c.font == 24 ? "/han.24" : "/han.48"), c.font);
    const int n = c.font, p = c.font == 24 ? 2 : 1;  // dots a font pixel
    for (int k : {0, 1})
      for (int r = 1; r <= n; ++r)
        for (int i = 1; i <= n; ++i) {
          if (!g.ink(k == 0 ? 197 : 8178, i, r)) continue;
          for (int a = 0; a < p; ++a)
            for (int b = 0; b < p; ++b) {
              const int step = (n + 1) * p * k;
              int x, y;
              if (c.j2 == 0) {
                x = int(c.x) + step + p * (i - 1) + a;
                y = int(c.y) + p * (n - r) + b;
              } else if (c.j2 > 0) {
                x = int(c.x) + p * (r - 1) + a;
                y = int(c.y) + step + p * (i - 1) + b;
              } else {
                x = int(c.x) + p * (i - 1) + a;
                y = int(c.y) - step - p * (r - 1) - b;
              }
              want.insert({int(height) - y, x});
            }
        }
  }
  EXPECT_EQ(pcl_dots(slurp("x.hp")), want);
}

// A reference point off every surface, or not a number, draws no dot (and
// converts no such value to an integer on the way).
TEST_F(Chinese, PointsOffTheSurfaceDrawNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float x, y;
  } cases[] = {{nan, 10}, {10, nan}, {1e20f, 10}, {-1e20f, 10}, {10, 1e20f}};
  const int codes[] = {308, 309};
  open("/QGIF", 2, 1);
  for (const auto &c : cases)
    for (int j2 : {0, 1, -1}) {
      plotext::chinese(24, c.x, c.y, codes, 2, 0, j2, fonts);
      plotext::chinese(48, c.x, c.y, codes, 2, 0, j2, fonts);
      float xmax = 1000, ymax = 1000;
      pg_dot__(&c.x, &c.y, &xmax, &ymax);
    }
  const DecodedGif pic = close_gif();
  ASSERT_TRUE(pic.ok);
  for (int y = 0; y <= int(height); ++y)
    for (int x = 0; x <= int(width); ++x)
      ASSERT_EQ(qgif_at(pic, x, y, int(height)), 0) << x << "," << y;
}

// The library's PostScript device has 1000 units an inch: finer than 600 dpi.
TEST_F(Chinese, FineDeviceStillDraws) {
  const int codes[] = {308};
  open("x.ps/PS");
  plotext::chinese(24, 100, 100, codes, 1, 0, 0, fonts);
  plotext::chinese(48, 100, 400, codes, 1, 0, 1, fonts);
  cpgclos();
  EXPECT_GT(slurp("x.ps").size(), 1000u);
}

// A missing or short font is answered with what went wrong, and nothing is
// drawn; the font is read by the first call that finds it whole.
TEST_F(Chinese, MissingOrShortFont) {
  std::filesystem::create_directory("short");
  { std::ofstream("short/han.24", std::ios::binary) << std::string(1000, '\xff'); }
  const struct {
    const char *dir, *says;
  } cases[] = {{"nowhere", "cannot open the font nowhere/han.24: "},
               {"short", "the font short/han.24 holds 1000 bytes, not 589312"}};
  const int codes[] = {308};
  open("/QGIF", 4, 1);
  for (const auto &c : cases) {
    const std::string err = plotext::chinese(24, 10, 10, codes, 1, 0, 0, c.dir);
    EXPECT_EQ(err.substr(0, std::string(c.says).size()), c.says) << c.dir;
  }
  const DecodedGif blank = close_gif();
  ASSERT_TRUE(blank.ok);
  for (int y = 0; y <= int(height); ++y)
    for (int x = 0; x <= int(width); ++x) ASSERT_EQ(qgif_at(blank, x, y, int(height)), 0);
  EXPECT_EQ(plotext::chinese(24, 10, 10, codes, 1, 0, 0, fonts), "");
}

}  // namespace
