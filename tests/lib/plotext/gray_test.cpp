// Grey-scale display: colour indices on QGIF, halftone dots on HP, the
// argument check, and devices that get nothing.
#include <plotext/plotext.h>

#include "pclread.h"
#include "plotfix.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

struct Image {
  int n1, n2;
  std::vector<int16_t> m;
  Image(int a, int b, int16_t v) : n1(a), n2(b), m(size_t(a) * b, v) {}
  int16_t &at(int i, int r) { return m[size_t(r - 1) * n1 + (i - 1)]; }
};

void gray(const Image &im, float white, float black, int irat = 1, int nx1 = 1, int nx2 = 0,
          int ny1 = 1, int ny2 = 0) {
  if (nx2 == 0) nx2 = im.n1;
  if (ny2 == 0) ny2 = im.n2;
  pgxgray_(im.m.data(), &im.n1, &im.n2, &nx1, &nx2, &ny1, &ny2, &white, &black, &irat);
}

class Gray : public PlotTest {};

// The charts' levels: 20 or more black (16), 1 or less white (99), 3 gives 90.
TEST_F(Gray, ConstantLevelsOnQgif) {
  const struct {
    int16_t v;
    int index;
  } cases[] = {{20, 16}, {300, 16}, {1, 99}, {-5, 99}, {3, 90}};
  for (const auto &c : cases) {
    open("/QGIF", 2, 1);
    const int w = int(width), h = int(height);
    cpgsvp(0.25f, 0.75f, 0.25f, 0.75f);
    cpgswin(0, 1, 0, 1);
    gray(Image(10, 10, c.v), 1, 20);
    const DecodedGif pic = close_gif();
    ASSERT_TRUE(pic.ok);
    int inside = 0;
    for (int y = 0; y <= h; ++y)
      for (int x = 0; x <= w; ++x) {
        const int ci = qgif_at(pic, x, y, h);
        const bool in =
            x >= w / 4 + 1 && x <= 3 * w / 4 - 1 && y >= h / 4 + 1 && y <= 3 * h / 4 - 1;
        const bool out = x < w / 4 - 1 || x > 3 * w / 4 + 1 || y < h / 4 - 1 || y > 3 * h / 4 + 1;
        if (in) {
          ASSERT_EQ(ci, c.index) << x << "," << y;
        }
        if (out) {
          ASSERT_EQ(ci, 0) << x << "," << y;
        }
        inside += ci == c.index;
      }
    EXPECT_GT(inside, w * h / 5);
  }
}

// A ramp across a viewport wider than one row record (898 pixels): every
// row complete and darkening from left to right, white to black.
TEST_F(Gray, WideRampOnQgif) {
  Image ramp(200, 3, 0);
  for (int i = 1; i <= 200; ++i)
    for (int r = 1; r <= 3; ++r) ramp.at(i, r) = int16_t(i / 10);
  open("/QGIF", 20, 0.05f);  // 1500 x 75 device units
  const int w = int(width), h = int(height);
  ASSERT_GT(w, 1000);
  gray(ramp, 0, 19);
  const DecodedGif pic = close_gif();
  ASSERT_TRUE(pic.ok);
  for (int y = 1; y < h; ++y) {
    int last = 100;
    for (int x = 0; x <= w; ++x) {
      const int ci = qgif_at(pic, x, y, h);
      ASSERT_TRUE(ci >= 16 && ci <= 99) << x << "," << y << ": " << ci;
      ASSERT_LE(ci, last) << x << "," << y;
      last = ci;
    }
    EXPECT_EQ(qgif_at(pic, 0, y, h), 99);
    EXPECT_EQ(qgif_at(pic, w, y, h), 16);
  }
}

// A small image stretched over the viewport, and a sub-range at the image's
// right and top edges: every sample stays inside (the sanitizer build checks).
TEST_F(Gray, SamplesStayInsideTheImage) {
  Image im(3, 3, 10);
  im.at(3, 3) = 20;
  for (const char *dev : {"/QGIF", "x.hp/HP", "x.lh/LHP", "x.ps/QPS"}) {
    open(dev, 3, 1);
    gray(im, 1, 20, 2, 2, 3, 2, 3);
    cpgsvp(0.1f, 0.2f, 0.1f, 0.9f);
    cpgswin(1, 0, 1, 0);  // reversed: no rows, cells in reverse order
    gray(im, 1, 20, 1);
    if (dev[1] == 'Q' && dev[2] == 'G') {
      const DecodedGif pic = close_gif();
      ASSERT_TRUE(pic.ok);
      EXPECT_EQ(qgif_at(pic, int(width), int(height), int(height)),
                16);  // M(3, 3) at the top right
    } else {
      cpgclos();
    }
  }
}

// Grey levels that give no finite level (not a number, or so close that the
// scale overflows) still draw defined indices: black where no level exists.
TEST_F(Gray, LevelsBeyondNumbersOnQgif) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float white, black;
    int low, high;  // indices of the samples 0 and 30000
  } cases[] = {{nan, 20, 16, 16}, {1, nan, 16, 16}, {1, 1.0000001f, 99, 16}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.white << " " << c.black);
    Image im(2, 2, 0);
    im.at(2, 1) = im.at(2, 2) = 30000;
    open("/QGIF", 2, 1);
    const int w = int(width), h = int(height);
    gray(im, c.white, c.black);
    const DecodedGif pic = close_gif();
    ASSERT_TRUE(pic.ok);
    EXPECT_EQ(qgif_at(pic, 0, h / 2, h), c.low);
    EXPECT_EQ(qgif_at(pic, w, h / 2, h), c.high);
  }
}

// Halftone cells on HP: none at the white level, all 8 (2 x 4 cells) or 18
// (3 x 6) at the black level and beyond, half of them half way.
TEST_F(Gray, HalftoneDotsOnHp) {
  const struct {
    int16_t v;
    int irat;
    double cover;
    float white = 1, black = 20;
  } cases[] = {{1, 1, 0.0},
               {20, 1, 1.0},
               {40, 1, 1.0},
               {20, 0, 1.0},
               {20, 2, 1.0},
               {20, 5, 1.0},
               // darkness beyond any integer: black; no number: white
               {30000, 1, 1.0, 1, 1.0000001f},
               {30000, 1, 0.0, std::numeric_limits<float>::quiet_NaN(), 20}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.v << " irat " << c.irat << " " << c.white << " " << c.black);
    open("x.hp/HP", 1, 1);  // 300 x 300 dots
    gray(Image(4, 4, c.v), c.white, c.black, c.irat);
    cpgclos();
    const auto dots = pcl_dots(slurp("x.hp"));
    // Inside the viewport less a margin of a cell, the share of set dots
    // (a 1-inch page: its top row is the first printed one).
    int set = 0, all = 0;
    for (int row = 8; row <= int(height) - 8; ++row)
      for (int x = 8; x <= int(width) - 8; ++x) {
        ++all;
        set += dots.count({row, x});
      }
    EXPECT_NEAR(double(set) / all, c.cover, 0.02);
  }
  // Half way (d = 4 of 8): half the dots.
  open("x.hp/HP", 1, 1);
  Image mid(4, 4, 0);
  for (auto &v : mid.m) v = 10;
  gray(mid, 0, 20);
  cpgclos();
  const auto dots = pcl_dots(slurp("x.hp"));
  EXPECT_NEAR(double(dots.size()) / (width * height), 0.5, 0.05);
}

TEST_F(Gray, OtherDevicesGetNothing) {
  open("y.gif/GIF", 2, 1);
  gray(Image(10, 10, 20), 1, 20);
  cpgclos();
  const DecodedGif pic = decode_gif_file("y.gif");
  ASSERT_TRUE(pic.ok);
  for (uint8_t v : pic.pixels) ASSERT_EQ(v, pic.pixels[0]);
}

TEST_F(Gray, BadArgumentsPrintUsageAndStop) {
  const std::string usage =
      "\n bad parameter for \"pg_gray\"\n pg_gray(map,n1,n2,nx1,nx2,ny1,ny2,white,black,irat)\n"
      "         INTEGER*2 map(n1,n2)\n         INTEGER nx1,nx2,ny1,ny2      ! X,Y range\n"
      "         REAL white,black             ! gray cutoff\n"
      "         INTEGER irat         !for \"HP\" only, =1 or 2\n";
  const struct {
    int n1, n2, nx1, nx2, ny1, ny2;
    float white, black;
  } cases[] = {{10, 10, 3, 3, 1, 10, 1, 20},
               {10, 10, 1, 10, 4, 4, 1, 20},
               {1, 10, 1, 2, 1, 10, 1, 20},
               {10, 1, 1, 10, 1, 2, 1, 20},
               {10, 10, 1, 10, 1, 10, 5, 5}};
  for (const auto &c : cases) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int fd = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      std::vector<int16_t> m(100, 5);
      int irat = 1;
      cpgopen("/NULL");
      pgxgray_(m.data(), &c.n1, &c.n2, &c.nx1, &c.nx2, &c.ny1, &c.ny2, &c.white, &c.black, &irat);
      std::printf("went on\n");
      std::exit(3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto out = slurp("out.txt");
    EXPECT_EQ(std::string(out.begin(), out.end()), usage);
  }
}

}  // namespace
