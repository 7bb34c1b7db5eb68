// The grey GIF writer (bytes and an independent decoder), the quadrant
// levelling, and the steps of thumbgif and mosaicview on small fixtures.
#include <mosaic/names.h>
#include <preview/preview.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gifread.h"
#include "mosaicview.h"
#include "thumbgif.h"
#include "tmpdir.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// ---- grey GIF writer ------------------------------------------------------------

TEST(Togif, OnePixelWholeFile) {
  const unsigned char px = 0;
  std::string g;
  ASSERT_TRUE(preview::togif(g, &px, 1, 1));
  std::vector<uint8_t> want = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0xF7, 0, 0};
  for (int i = 0; i < 256; ++i) want.insert(want.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
  want.insert(want.end(), {',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 8});
  // clear, 0 and end codes at 9 bits in one sub-block, terminator, trailer
  want.insert(want.end(), {0x04, 0x00, 0x01, 0x04, 0x04, 0x00, 0x3B});
  EXPECT_EQ(bytes(g), want);
}

TEST(Togif, SizesOutsideTheFileAreRefused) {
  const unsigned char px[4] = {};
  for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {65536, 1}, {1, -3}}) {
    std::string g = "kept";
    EXPECT_FALSE(preview::togif(g, px, w, h)) << w << " x " << h;
    EXPECT_EQ(g, "kept");
  }
}

// Buffer row 0 is the bottom row of the picture, for the callers' sizes and a
// one-colour picture that makes ever longer strings and resets the table.
TEST(Togif, DecodedRowsBottomUp) {
  struct Case {
    int w, h;
    bool flat;
  } cases[] = {{530, 512, false}, {512, 504, false}, {7, 3, false}, {512, 509, true}};
  for (const Case& c : cases) {
    std::vector<unsigned char> buf(size_t(c.w) * c.h);
    for (int r = 0; r < c.h; ++r)
      for (int x = 0; x < c.w; ++x)
        buf[size_t(r) * c.w + x] = c.flat ? 50 : uint8_t((r * 7 + x * 3 + r * x) & 255);
    std::string g;
    ASSERT_TRUE(preview::togif(g, buf.data(), c.w, c.h));
    DecodedGif d = decode_gif_memory(bytes(g));
    ASSERT_TRUE(d.ok) << c.w << " x " << c.h;
    EXPECT_EQ(d.width, c.w);
    EXPECT_EQ(d.height, c.h);
    ASSERT_EQ(d.palette.size(), 768u);
    for (int i = 0; i < 768; ++i) EXPECT_EQ(d.palette[i], i / 3);
    for (int r = 0; r < c.h; ++r)
      ASSERT_EQ(
          0, std::memcmp(&d.pixels[size_t(c.h - 1 - r) * c.w], &buf[size_t(r) * c.w], size_t(c.w)))
          << c.w << " x " << c.h << ", buffer row " << r;
  }
}

TEST(Grey, LimitsAndTruncation) {
  struct Case {
    double v;
    int g;
  } cases[] = {{0, 50},  {204.9, 254}, {205, 255}, {1e9, 255},       {-49.5, 0},
               {-50, 0}, {-1e9, 0},    {12.8, 62}, {std::nan(""), 0}};
  for (const Case& c : cases) EXPECT_EQ(preview::grey(c.v), c.g) << c.v;
}

// ---- levelling ------------------------------------------------------------------

// The mode comes from rows and columns 900 to 999 of each quadrant only, and the
// whole quadrant moves by it.
TEST(Level, WindowModeMovedToSky) {
  const int n1 = 2200, n2 = 2100;
  std::vector<float> a(size_t(n1) * n2);
  auto in_window = [&](int r, int c) {
    int qr = r % (n2 / 2), qc = c % (n1 / 2);
    return qr >= 900 && qr <= 999 && qc >= 900 && qc <= 999;
  };
  for (int r = 0; r < n2; ++r)
    for (int c = 0; c < n1; ++c) {
      const int q = (r >= n2 / 2 ? 2 : 0) + (c >= n1 / 2 ? 1 : 0);
      a[size_t(r) * n1 + c] = float(in_window(r, c) ? 2000 + 200 * q : 5000);
    }
  preview::level4(a.data(), n1, n1, n2, 1000);
  for (int r = 0; r < n2; ++r)
    for (int c = 0; c < n1; ++c) {
      const int q = (r >= n2 / 2 ? 2 : 0) + (c >= n1 / 2 ? 1 : 0);
      ASSERT_EQ(a[size_t(r) * n1 + c], in_window(r, c) ? 1000.0f : float(4000 - 200 * q))
          << r << " " << c;
    }
}

// Quadrants smaller than the window: the window stays inside the quadrant.
TEST(Level, SmallQuadrants) {
  const int n1 = 61, n2 = 40;  // quadrants of 20 x 30; column 60 is no quadrant's
  std::vector<float> a(size_t(n1) * n2);
  for (int r = 0; r < n2; ++r)
    for (int c = 0; c < n1; ++c)
      a[size_t(r) * n1 + c] = float(c == 60 ? 77 : 100 + 20 * ((r >= 20) * 2 + (c >= 30)));
  preview::level4(a.data(), n1, n1, n2, 3);
  for (int r = 0; r < n2; ++r)
    for (int c = 0; c < n1; ++c)
      ASSERT_EQ(a[size_t(r) * n1 + c], c == 60 ? 77.0f : 3.0f) << r << " " << c;
}

// ---- thumbgif steps -------------------------------------------------------------

thumb::thumbgif image(int n1, int n2, int i8, float fill) {
  thumb::thumbgif t;
  t.naxis1 = n1;
  t.naxis2 = n2;
  t.i8 = i8;
  t.image.assign(size_t(n1) * n2, fill);
  t.head.fill(' ');
  t.whole = true;
  return t;
}

// Sizes that are not multiples of the block: whole blocks only, no shear.
TEST(Shrink, WholeBlocksOnly) {
  thumb::thumbgif t = image(1001, 999, 2, 0);
  auto v = [](int br, int bc) { return float((br * 7 + bc * 3) % 150 - 20); };
  for (int r = 0; r < t.naxis2; ++r)
    for (int c = 0; c < t.naxis1; ++c) t.image[size_t(r) * t.naxis1 + c] = v(r / 2, c / 2) + 1000;
  t.sky = 1000;
  thumb::shrink(t);
  ASSERT_EQ(t.pic.size(), 500u * 499u);
  for (int br = 0; br < 499; ++br)
    for (int bc = 0; bc < 500; ++bc)
      ASSERT_EQ(t.pic[size_t(br) * 500 + bc], int(v(br, bc)) + 50) << br << " " << bc;
}

TEST(Shrink, FrameKinds) {
  struct Case {
    int kind;
    float pixel, sky;
    int grey;
  } cases[] = {
      {thumb::ordinary, 1000, 1000, 50},
      {thumb::ordinary, 1205, 1000, 255},
      {thumb::ordinary, 1204.5f, 1000, 254},
      {thumb::ordinary, 950, 1000, 0},
      {thumb::ordinary, 950.5f, 1000, 0},  // -49.5 + 50 truncates to 0
      {thumb::bias, 2, 0, 62},             // 64 pixels of 2: 128 / 10 + 50
      {thumb::flat, 1, 0, 114},            // a flat normalised to 1: the block sum + 50
  };
  for (const Case& c : cases) {
    thumb::thumbgif t = image(16, 8, 8, c.pixel);
    t.kind = c.kind;
    t.sky = c.sky;
    thumb::shrink(t);
    ASSERT_EQ(t.pic.size(), 2u);
    EXPECT_EQ(t.pic[0], c.grey) << c.kind << " " << c.pixel;
  }
}

// Without SKYADU the sky comes from four samples that lie in the image.
TEST(SkyLevel, SamplesInsideSmallImages) {
  struct Case {
    int n1, n2;
    int rows[2], cols[2];
  } cases[] = {{600, 500, {125, 375}, {150, 450}},
               {4096, 2048, {512, 1536}, {1000, 3000}},
               {100, 3001, {1000, 3000}, {25, 75}}};
  for (const Case& c : cases) {
    for (int which = 0; which < 4; ++which) {
      thumb::thumbgif t = image(c.n1, c.n2, 1, 3000);
      t.f1 = "x.fit";
      for (int i = 0; i < 4; ++i)
        t.image[size_t(c.rows[i / 2]) * c.n1 + c.cols[i % 2]] = float(i == which ? 700 : 900);
      thumb::skylevel(t);
      EXPECT_EQ(t.sky, 700) << c.n1 << " x " << c.n2 << " sample " << which;
    }
  }
}

// SKYADU among the first cards: card 33's value; a card 33 without a number
// falls back on the samples; flat and bias frames show sky 0.
TEST(SkyLevel, CardAndKinds) {
  auto put = [](thumb::thumbgif& t, int card, const char* text) {
    std::memcpy(&t.head[size_t(card - 1) * 80], text, std::strlen(text));
  };
  thumb::thumbgif t = image(40, 40, 1, 3000);
  t.f1 = "x.fit";
  put(t, 20, "SKYADU  =");
  put(t, 33, "SKYADU  =              1234.50 /");
  thumb::skylevel(t);
  EXPECT_EQ(t.sky, 1234.5f);
  put(t, 33, "SKYADU  =                  n/a /");
  thumb::skylevel(t);
  EXPECT_EQ(t.sky, 3000);
  t.kind = thumb::bias;
  thumb::skylevel(t);
  EXPECT_EQ(t.sky, 0);
}

// A 4072-column file without SKYADU is turned (from the values it holds, floats
// too) and its quadrants levelled to 0, whatever its height.
TEST(SkyLevel, TurnOfSplitterFile) {
  thumb::thumbgif t = image(4072, 20, 8, 2000);
  t.f1 = "d5534.0045_2.fit";
  t.image[size_t(5) * 4072 + 7] = 9000;
  testing::internal::CaptureStdout();
  thumb::skylevel(t);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "(turn -90 deg.) ");
  ASSERT_EQ(t.naxis1, 20);
  ASSERT_EQ(t.naxis2, 4072);
  EXPECT_EQ(t.sky, 0);
  for (int r = 0; r < 4072; ++r)
    for (int c = 0; c < 20; ++c)
      ASSERT_EQ(t.image[size_t(r) * 20 + c], r == 4071 - 7 && c == 5 ? 7000.0f : 0.0f)
          << r << " " << c;
}

TEST(Args, RedoAndThumbnailNames) {
  struct Case {
    std::vector<const char*> argv;
    size_t files;
    bool redo;
  } cases[] = {{{"thumbgif", "a.fit"}, 1, true},
               {{"thumbgif", "a.fit", "b.fit"}, 2, false},
               {{"thumbgif", "a.fit", "b.fit", "!"}, 2, true},
               {{"thumbgif", "!"}, 0, true}};
  for (const Case& c : cases) {
    thumb::thumbgif t;
    thumb::getargs(t, int(c.argv.size()), const_cast<char**>(c.argv.data()));
    EXPECT_EQ(t.files.size(), c.files);
    EXPECT_EQ(t.redo, c.redo);
  }
  struct Name {
    std::string in, out;
    bool ok;
  } names[] = {{"e5534.0045_2.fit", "e5534.0045_2.gif", true},
               {std::string(200, 'd') + ".fit", std::string(200, 'd') + ".gif", true},
               {"abc", "gif", true},
               {"ab", "", false},
               {"old.gif", "", false}};  // would be the input itself
  for (const Name& n : names) {
    thumb::thumbgif t;
    t.f1 = n.in;
    EXPECT_EQ(thumb::thumbname(t), n.ok) << n.in;
    if (n.ok) {
      EXPECT_EQ(t.f2, n.out);
    }
  }
}

// ---- mosaicview steps -------------------------------------------------------------

class InTmp : public InTmpDir {
 protected:
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
};

using PointFile = InTmp;

TEST_F(PointFile, FirstLineChecked) {
  const std::string pointing = "05:30:10.00' +29:59:40.0'\n";
  const std::string longname = std::string(300, 'x') + "/e5534.0045_3.fit";
  struct Case {
    std::string text;
    mview::Par want;
    std::string name;
    std::vector<std::string> words;
  } cases[] = {
      {"e5534.0045_2.fit\n" + pointing,
       mview::Par::ok,
       "e5534.0045_2.fit",
       {"05:30:10.00'", "+29:59:40.0'"}},
      {longname + "\n" + pointing, mview::Par::ok, longname, {"05:30:10.00'", "+29:59:40.0'"}},
      // a last line without its newline keeps its last character
      {"e5534.0045_2.fit\n05:30:10.00'  +29:59:40.0'",
       mview::Par::ok,
       "e5534.0045_2.fit",
       {"05:30:10.00'", "+29:59:40.0'"}},
      {"e5534.0045_2.fit", mview::Par::bad_name, "", {}},
      {"e5534.0045_2.fits\n" + pointing, mview::Par::bad_name, "", {}},
      {"e5534.0045-2.fit\n" + pointing, mview::Par::bad_name, "", {}},
      {"e5534.0045_5.fit\n" + pointing, mview::Par::bad_name, "", {}},
      {"e5534.0045_x.fit\n" + pointing, mview::Par::bad_name, "", {}},
      {"2.fit\n" + pointing, mview::Par::bad_name, "", {}},
      // a name without a stem still names its frame's CCD files ("_1.fit" to "_4.fit")
      {"_2.fit\n" + pointing, mview::Par::ok, "_2.fit", {"05:30:10.00'", "+29:59:40.0'"}},
      {"", mview::Par::bad_name, "", {}},
      {"e5534.0045_2.fit\n", mview::Par::no_pointing, "", {}},
      {"e5534.0045_2.fit\n   \n", mview::Par::no_pointing, "", {}},
  };
  for (const Case& c : cases) {
    write("pointcal.par", c.text);
    mview::mosaicview m;
    EXPECT_EQ(mview::readpar(m, dir_.string()), c.want) << c.text;
    if (c.want != mview::Par::ok) continue;
    // Each CCD's file is line 1 with its digit in place.
    for (char k = '1'; k <= '4'; ++k) {
      std::string want = c.name;
      want[want.size() - 5] = k;
      EXPECT_EQ(mosaic::ccd_name(m.stem, k - '0'), want);
    }
    EXPECT_EQ(m.pointing, c.words);
  }
  fs::remove(dir_ / "pointcal.par");
  mview::mosaicview m;
  EXPECT_EQ(mview::readpar(m, dir_.string()), mview::Par::missing);
  // Something there that is not read is no missing file: the banner's status is not for it.
  fs::create_directory(dir_ / "pointcal.par");
  EXPECT_EQ(mview::readpar(m, dir_.string()), mview::Par::refused);
  fs::remove(dir_ / "pointcal.par");
}

// Four CCDs at their sky level: grey 50 in the tiles, black in the gaps and in
// rows 0 and 511; a marked first and last block land at the tile's corners.
TEST(Tiles, LayoutAndGaps) {
  mview::mosaicview m;
  m.sky = 1000;
  m.image.assign(size_t(mview::kRows) * mview::kCols, 1000);
  for (int r = 16; r < 32; ++r)
    for (int c = 0; c < 16; ++c) m.image[size_t(r) * mview::kCols + c] = 1100;
  for (int r = 4000; r < 4016; ++r)
    for (int c = 4080; c < 4096; ++c) m.image[size_t(r) * mview::kCols + c] = 1010;
  for (int k = 1; k <= 4; ++k) mview::tile(m, k);
  auto in_tile = [](int r, int c) {
    return (c <= 255 || (c >= 274 && c <= 529)) && ((r >= 1 && r <= 250) || (r >= 261 && r <= 510));
  };
  for (int k = 1; k <= 4; ++k) {
    const int x0 = mview::kX0[k - 1], y0 = mview::kY0[k - 1];
    EXPECT_EQ(m.pic[size_t(y0 + 1) * 530 + x0], 150) << k;
    EXPECT_EQ(m.pic[size_t(y0 + 250) * 530 + x0 + 255], 60) << k;
  }
  for (int r = 0; r < 512; ++r)
    for (int c = 0; c < 530; ++c) {
      const int v = m.pic[size_t(r) * 530 + c];
      if (v == 150 || v == 60) continue;
      ASSERT_EQ(v, in_tile(r, c) ? 50 : 0) << r << " " << c;
    }
}

// Calibration frames from the generator: both present, bias only, none.
using Calibration = InTmp;

std::vector<float> read_frame(const fs::path& name) {
  std::ifstream in(name, std::ios::binary);
  in.seekg(5760);
  std::vector<unsigned char> b(size_t(mview::kRows) * mview::kCols * 4);
  in.read(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
  std::vector<float> v(b.size() / 4);
  for (size_t i = 0; i < v.size(); ++i) {
    uint32_t u = uint32_t(b[4 * i]) << 24 | uint32_t(b[4 * i + 1]) << 16 |
                 uint32_t(b[4 * i + 2]) << 8 | b[4 * i + 3];
    std::memcpy(&v[i], &u, 4);
  }
  return v;
}

TEST_F(Calibration, FramesPresentOrMissing) {
  const std::string cmd =
      std::string(BIN_DIR) + "/synthsky calib --ccd 1 --dir " + dir_.string() + " >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::vector<float> bias = read_frame(dir_ / "bias_1.fit"),
                           flat = read_frame(dir_ / "f5822_1.fit");
  mview::mosaicview m;
  m.calib_dir = dir_.string();
  std::vector<float> img(size_t(mview::kRows) * mview::kCols);
  for (size_t i = 0; i < img.size(); ++i) img[i] = float(1000 + i % 977);

  m.image = img;
  ASSERT_TRUE(mview::calibrate(m, 1));
  for (size_t i = 0; i < img.size(); i += 4099)
    ASSERT_EQ(m.image[i], (img[i] - bias[i]) / flat[i]) << i;

  m.image = img;
  EXPECT_FALSE(mview::calibrate(m, 2));  // no bias frame: nothing applied
  EXPECT_EQ(m.image, img);

  fs::remove(dir_ / "f5822_1.fit");
  m.image = img;
  EXPECT_FALSE(
      mview::calibrate(m, 1));  // no flat: the bias is subtracted, the CCD is levelled after
  for (size_t i = 0; i < img.size(); i += 4099) ASSERT_EQ(m.image[i], img[i] - bias[i]) << i;

  // a frame that is not whole is reported and not used
  fs::resize_file(dir_ / "bias_1.fit", 5760 + 1000);
  m.image = img;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(mview::calibrate(m, 1));
  EXPECT_NE(
      testing::internal::GetCapturedStdout().find("bias_1.fit is shorter than a calibration frame"),
      std::string::npos);
  EXPECT_EQ(m.image, img);
}

}  // namespace
