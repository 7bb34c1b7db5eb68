// The GIF LZW coder: exact bytes of small images, and round trips through an
// independent decoder for pictures that widen the codes and reset the table.
#include <devices/giflzw.h>

#include "gifread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Coder output for the pixels, handed over in pieces of `piece` pixels.
std::vector<uint8_t> encode(const std::vector<uint8_t> &px, size_t piece = 0) {
  char *buf = nullptr;
  size_t len = 0;
  FILE *f = open_memstream(&buf, &len);
  static devices::LzwCoder lzw;
  lzw.Start(f);
  if (piece == 0) piece = px.size() ? px.size() : 1;
  for (size_t i = 0; i < px.size(); i += piece)
    lzw.Encode(px.data() + i, std::min(piece, px.size() - i));
  EXPECT_TRUE(lzw.Finish());
  std::fclose(f);
  std::vector<uint8_t> out(buf, buf + len);
  std::free(buf);
  return out;
}

// A whole GIF87a around the coder's data, with a grey palette.
std::vector<uint8_t> gif(const std::vector<uint8_t> &px, int w, int h) {
  std::vector<uint8_t> g = {
      'G',  'I', 'F', '8', '7', 'a', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8),
      0xF7, 0,   0};
  for (int i = 0; i < 256; ++i) g.insert(g.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
  g.insert(g.end(),
           {',', 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0, 8});
  std::vector<uint8_t> data = encode(px);
  g.insert(g.end(), data.begin(), data.end());
  return g;
}

TEST(GifLzw, ExactBytes) {
  struct Case {
    std::vector<uint8_t> px;
    std::vector<uint8_t> bytes;
  } cases[] = {
      // codes 256, 0, 257 at 9 bits
      {{0}, {0x04, 0x00, 0x01, 0x04, 0x04, 0x00, 0x3B}},
      // eight 9-bit codes end on a byte boundary: still one zero byte more
      {{0, 1, 2, 3, 4, 5},
       {0x0A, 0x00, 0x01, 0x04, 0x10, 0x30, 0x80, 0x40, 0x81, 0x80, 0x00, 0x00, 0x3B}},
  };
  for (const Case &c : cases) EXPECT_EQ(encode(c.px), c.bytes);
}

// Reads the codes back with the decoder's own widening rule.
std::vector<int> codes_of(const std::vector<uint8_t> &data) {
  std::vector<uint8_t> bytes;
  size_t p = 0;
  while (p < data.size() && data[p] != 0) {
    bytes.insert(bytes.end(), data.begin() + p + 1, data.begin() + p + 1 + data[p]);
    p += data[p] + 1;
  }
  std::vector<int> codes;
  int width = 9, next = 258;
  size_t bit = 0;
  bool first = true;
  while (bit + width <= bytes.size() * 8) {
    int c = 0;
    for (int k = 0; k < width; ++k, ++bit) c |= ((bytes[bit / 8] >> (bit % 8)) & 1) << k;
    codes.push_back(c);
    if (c == 257) break;
    if (c == 256) {
      width = 9;
      next = 258;
      first = true;
      continue;
    }
    if (!first && next < 4096) ++next;
    first = false;
    if (next == (1 << width) && width < 12) ++width;
  }
  return codes;
}

TEST(GifLzw, RepeatedValueGrowsRuns) {
  // v, 258, 259, ... : runs of 1, 2, 3 ... pixels
  std::vector<uint8_t> px(1 + 2 + 3 + 4, 7);
  std::vector<int> c = codes_of(encode(px));
  EXPECT_EQ(c, (std::vector<int>{256, 7, 258, 259, 260, 257}));
}

TEST(GifLzw, RowBreaksDoNotBreakStrings) {
  std::mt19937 rng(5);
  std::vector<uint8_t> px(3000);
  for (auto &v : px) v = static_cast<uint8_t>(rng() % 4);
  const std::vector<uint8_t> whole = encode(px);
  for (size_t piece : {1, 7, 980}) EXPECT_EQ(encode(px, piece), whole) << piece;
}

TEST(GifLzw, RoundTrips) {
  std::mt19937 rng(11);
  struct Pic {
    const char *what;
    int w, h;
    std::vector<uint8_t> px;
  };
  std::vector<Pic> pics;
  {  // random bytes: the table fills and resets many times
    Pic p{"random", 640, 480, std::vector<uint8_t>(640 * 480)};
    for (auto &v : p.px) v = static_cast<uint8_t>(rng());
    pics.push_back(std::move(p));
  }
  pics.push_back({"one colour", 2592, 300, std::vector<uint8_t>(2592 * 300, 200)});
  pics.push_back({"zeros probe slot 0 downwards", 300, 40, std::vector<uint8_t>(300 * 40, 0)});
  {  // a chart-like page: background, a field, dots and lines
    Pic p{"chart", 980, 596, std::vector<uint8_t>(980 * 596, 14)};
    for (int y = 39; y < 552; ++y)
      for (int x = 39; x < 552; ++x) p.px[y * 980 + x] = 0;
    for (int k = 0; k < 3000; ++k)
      p.px[(40 + rng() % 510) * 980 + 40 + rng() % 510] = uint8_t(16 + rng() % 80);
    for (int x = 600; x < 960; ++x) p.px[100 * 980 + x] = 1;
    pics.push_back(std::move(p));
  }
  {  // a grey ramp with noise, wider than a plot page
    Pic p{"grey", 2592, 64, std::vector<uint8_t>(2592 * 64)};
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 2592; ++x) p.px[y * 2592 + x] = uint8_t(x / 11 + rng() % 3);
    pics.push_back(std::move(p));
  }
  pics.push_back({"single pixel", 1, 1, {0}});
  for (const Pic &p : pics) {
    DecodedGif d = decode_gif_memory(gif(p.px, p.w, p.h));
    ASSERT_TRUE(d.ok) << p.what;
    EXPECT_EQ(d.img_width, p.w) << p.what;
    EXPECT_EQ(d.img_height, p.h) << p.what;
    EXPECT_TRUE(d.pixels == p.px) << p.what;
  }
}

TEST(GifLzw, WidthsAndResetSequence) {
  // Random data: every code widens at 512, 1024, 2048 and a clear follows
  // the prefix when the next code reaches 4096.
  std::mt19937 rng(3);
  std::vector<uint8_t> px(20000);
  for (auto &v : px) v = static_cast<uint8_t>(rng());
  std::vector<int> c = codes_of(encode(px));
  ASSERT_GE(c.size(), 4000u);
  EXPECT_EQ(c.front(), 256);
  EXPECT_EQ(c.back(), 257);
  // First clear after the start: 1 + 1 (first prefix) + 3838 stored pairs.
  size_t second_clear = 0;
  for (size_t i = 1; i < c.size(); ++i)
    if (c[i] == 256) {
      second_clear = i;
      break;
    }
  EXPECT_EQ(second_clear, 1u + 3838u + 1u);
  for (int v : c) EXPECT_LT(v, 4096);
}

TEST(GifLzw, WriteFailureReported) {
  FILE *f = std::fopen("/dev/full", "wb");
  ASSERT_NE(f, nullptr);
  std::setvbuf(f, nullptr, _IONBF, 0);
  devices::LzwCoder lzw;
  lzw.Start(f);
  std::vector<uint8_t> px(100000, 3);
  lzw.Encode(px.data(), px.size());
  EXPECT_FALSE(lzw.Finish());
  std::fclose(f);
}

}  // namespace
