/*
 * Checks pgc's FITS readers and raw writers on files built in a temporary folder: fits_header lays
 * integer cards into 2880-byte blocks ending in END, put_be stores pixels byte-reversed, and
 * float_image adds rows of a 2048-column float image. readfits_ and readfits fill a caller's
 * buffer of given size; readcc_, readcn_, readc_ and readd_ cut windows around a pixel;
 * writefits_, tvread_, tvwrite_ and tvcoordc_ move raw bytes.
 */
#include <gtest/gtest.h>
#include <pgc/pgc.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tmpdir.h"

namespace {

// Header blocks: the given cards (keyword = integer value, fixed format), END as
// the last card of block end_block (from 1).
std::vector<char> fits_header(std::vector<std::pair<const char*, int>> cards, int end_block = 1) {
  std::vector<char> h(2880L * end_block, ' ');
  char card[81];
  int i = 0;
  for (auto& [k, v] : cards) {
    // The keyword is padded to eight characters, then "= ", then the value right-aligned in 20: 30
    // characters, and the other 50 stay blank.
    std::snprintf(card, sizeof card, "%-8s= %20d", k, v);
    std::memcpy(&h[80 * i++], card, std::strlen(card));
  }
  std::memcpy(&h[h.size() - 80], "END", 3);
  return h;
}

void put_be(std::vector<char>& f, std::size_t off, const void* v, int n) {
  const auto* p = static_cast<const unsigned char*>(v);
  // Bytes go in reverse order, which is the big-endian layout when the host is little-endian.
  for (int i = 0; i < n; ++i) f[off + i] = static_cast<char>(p[n - 1 - i]);
}

// Float image of 2048 columns, rows 0..nrows-1 in file order behind one
// block; pixel (row, col) = value(row, col).
template <class F>
std::vector<char> float_image(int nrows, F value, int end_block = 1) {
  std::vector<char> f =
      fits_header({{"BITPIX", -32}, {"NAXIS1", 2048}, {"NAXIS2", 2048}}, end_block);
  const std::size_t head = f.size();
  f.resize(head + 4L * 2048 * nrows);
  for (int r = 0; r < nrows; ++r)
    for (int c = 0; c < 2048; ++c) {
      const float v = value(r, c);
      // Pixel (r, c) sits at head + 4 * (r * 2048 + c): row 1, column 2 is 8200 bytes past the
      // header.
      put_be(f, head + 4L * (r * 2048L + c), &v, 4);
    }
  return f;
}

using FitsRead = InTmpDir;

TEST_F(FitsRead, ReadfitsPixelSizesAndHeaderLimits) {
  struct Case {
    const char* what;
    int bitpix, n1, n2, end_block;
    // Caller's capacity: the -32 image of 8 by 4 needs 8 * 4 * 4 = 128 bytes, so 128 passes and
    // 127 is refused; END in block 10 is still found, in block 11 not.
    long long cap;  // caller's buffer size in bytes
    int want_n1, want_n2;
    bool swapped;
    const char* out;
  } cases[] = {
      {"16-bit pairs", 16, 12, 5, 1, 4096, 12, 5, true, ""},
      {"-32 groups of four", -32, 6, 5, 1, 4096, 6, 5, true, ""},
      {"8 bits stay", 8, 16, 3, 1, 4096, 16, 3, false, ""},
      {"-64 stays", -64, 4, 2, 1, 4096, 4, 2, false, ""},
      {"END in block 10", 16, 12, 5, 10, 4096, 12, 5, true, ""},
      {"END in block 11", 16, 12, 5, 11, 4096, 0, 0, false, ""},
      {"exactly fits", -32, 8, 4, 1, 128, 8, 4, true, ""},
      {"larger than the buffer", -32, 8, 4, 1, 127, 0, 0, false,
       "image too large for the buffer\n"},
  };
  for (const auto& c : cases) {
    // Bytes per pixel: 16 gives 2, -32 gives 4, 8 gives 1, -64 gives 8; only 2 and 4 are swapped.
    const int bytes = std::abs(c.bitpix) / 8;
    auto f = fits_header(
        {{"SIMPLE", 1}, {"BITPIX", c.bitpix}, {"NAXIS", 2}, {"NAXIS1", c.n1}, {"NAXIS2", c.n2}},
        c.end_block);
    const std::size_t head = f.size();
    // Bytes count modulo 251, so the groups differ and a swap or a wrong offset shows.
    for (int i = 0; i < c.n1 * c.n2 * bytes; ++i) f.push_back(static_cast<char>(i % 251));
    write_file("img.fits", f);
    // 4096 'x' bytes: anything the reader writes beyond the image, or a refused read that writes
    // anyway, shows.
    std::vector<char> buf(4096, 'x');
    int n1 = -1, n2 = -1;
    const std::string name = "img.fits    ";
    testing::internal::CaptureStdout();
    readfits_(name.data(), buf.data(), &n1, &n2, &c.cap, name.size());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.what;
    EXPECT_EQ(n1, c.want_n1) << c.what;
    EXPECT_EQ(n2, c.want_n2) << c.what;
    if (c.want_n1 == 0) {
      EXPECT_EQ(buf, std::vector<char>(4096, 'x')) << c.what;  // nothing read
      continue;
    }
    std::vector<char> want(f.begin() + static_cast<long>(head), f.end());
    if (c.swapped && bytes == 2) pgc::swap2(want.data(), static_cast<int>(want.size()));
    if (c.swapped && bytes == 4) pgc::swap4(want.data(), static_cast<int>(want.size()));
    EXPECT_EQ(std::vector<char>(buf.begin(), buf.begin() + static_cast<long>(want.size())), want)
        << c.what;
    EXPECT_EQ(buf[want.size()], 'x') << c.what;
  }
}

// A name ends at its first blank or zero byte; missing BITPIX or NAXIS cards give n1 = 0 silently,
// and a missing file prints "open error".
TEST_F(FitsRead, ReadfitsNamesAndMissingCards) {
  auto good = fits_header({{"BITPIX", 16}, {"NAXIS1", 2}, {"NAXIS2", 1}});
  // Four data bytes: as two big-endian 16-bit pixels they are 0x0102 and 0x0304.
  good.insert(good.end(), {1, 2, 3, 4});
  write_file("a.fits", good);
  write_file("nobitpix.fits", fits_header({{"NAXIS1", 2}, {"NAXIS2", 1}}));
  write_file("nonaxis.fits", fits_header({{"BITPIX", 16}}));
  struct Case {
    std::string field;
    int n1;
    const char* out;
  } cases[] = {
      {"a.fits" + std::string(30, ' '), 2, ""},
      {std::string("a.fits\0junk", 11), 2, ""},
      {"nobitpix.fits", 0, ""},
      {"nonaxis.fits", 0, ""},
      {"missing.fits  ", 0, "open error\n"},
  };
  for (const auto& c : cases) {
    short buf[4] = {};
    int n1 = -1, n2 = -1;
    const long long cap = sizeof buf;
    testing::internal::CaptureStdout();
    readfits_(c.field.data(), buf, &n1, &n2, &cap, c.field.size());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.field;
    EXPECT_EQ(n1, c.n1) << c.field;
    if (c.n1) {
      EXPECT_EQ(buf[0], 0x0102);
      EXPECT_EQ(buf[1], 0x0304);
    }
  }
}

// The direct forms answer why they read nothing, and print nothing.
TEST_F(FitsRead, DirectFormsAnswerWhy) {
  // A 2 by 2 16-bit image needs 8 bytes, so cap 8 is ok and cap 7 too_large; noend.fits has END in
  // block 11 and gives no_image.
  write_file("img.fits", fits_header({{"BITPIX", 16}, {"NAXIS1", 2}, {"NAXIS2", 2}}));
  write_file("noend.fits", fits_header({{"BITPIX", 16}, {"NAXIS1", 2}, {"NAXIS2", 2}}, 11));
  // readcn's n is the window width; 2049 is more than the 2048-column row and gives too_large.
  write_file("w.fit", float_image(2, [](int, int) { return 1.0f; }));
  using pgc::FitsRead;
  struct Case {
    const char* name;
    int n;  // 0: readfits into a buffer of cap bytes; else readcn's n
    long long cap;
    FitsRead want;
  } cases[] = {
      {"img.fits", 0, 8, FitsRead::ok},
      {"img.fits", 0, 7, FitsRead::too_large},
      {"noend.fits", 0, 8, FitsRead::no_image},
      {"missing.fits", 0, 8, FitsRead::missing},
      {"w.fit", 2, 0, FitsRead::ok},
      {"w.fit", 2049, 0, FitsRead::too_large},
      {"missing.fit", 2, 0, FitsRead::missing},
  };
  for (const auto& c : cases) {
    std::vector<float> buf(4, 0.0f);
    int n1 = -1, n2 = -1;
    testing::internal::CaptureStdout();
    const FitsRead got = c.n == 0 ? pgc::readfits(c.name, buf.data(), c.cap, &n1, &n2)
                                  : pgc::readcn(c.name, buf.data(), 0, 0, c.n);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
    EXPECT_EQ(got, c.want) << c.name << " " << c.n << " " << c.cap;
  }
}

TEST_F(FitsRead, FloatWindows) {
  // Each pixel's value encodes its 0-based row and column, r * 10000 + c, so a window entry names
  // the pixel it came from.
  auto value = [](int r, int c) { return static_cast<float>(r * 10000 + c); };  // r, c from 0
  write_file("w.fit", float_image(110, value));
  const std::string name = "w.fit ";
  {  // centred on (51, 51), counted from 1: rows and columns 1..101, turned by 180 degrees
    std::vector<float> map(101 * 101, -7.0f);
    int ix = 51, iy = 51;
    // readcc_ with centre (51, 51) from 1 fills window row i from image row iy + 50 - i and column
    // j from ix + 50 - j: map[0] is 1-based (101, 101), 0-based value(100, 100).
    readcc_(name.data(), map.data(), &ix, &iy, name.size());
    EXPECT_EQ(map[0], value(100, 100));  // window row 0: image row 101 read backwards
    EXPECT_EQ(map[100], value(100, 0));
    EXPECT_EQ(map[100 * 101 + 100], value(0, 0));
    EXPECT_EQ(map[50 * 101 + 50], value(50, 50));
  }
  {  // rows outside the image keep the fill
    std::vector<float> map(101 * 101, -7.0f);
    int ix = 60, iy = 1;
    readcc_(name.data(), map.data(), &ix, &iy, name.size());
    // Centre (60, 1): window row 0 is image row 51 and column 0 is column 110, 0-based (50, 109);
    // rows below 1 come back as -1.
    EXPECT_EQ(map[0], value(50, 109));            // image row 51
    EXPECT_EQ(map[50 * 101 + 50], value(0, 59));  // image row 1
    EXPECT_EQ(map[51 * 101 + 50], -1.0f);         // image row 0: outside
  }
  {  // iy = -2, n = 5: rows 0, 1, 2 packed into the first three window rows
    std::vector<float> map(25, -7.0f);
    int ix = 3, iy = -2, n = 5;
    // readcn_ reads from column ix itself, not turned; of its row range -2..2 it keeps only 0, 1
    // and 2, and later window rows keep their -7.
    readcn_(name.data(), map.data(), &ix, &iy, &n, name.size());
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 5; ++c) EXPECT_EQ(map[r * 5 + c], value(r, 3 + c)) << r << "," << c;
    EXPECT_EQ(map[15], -7.0f);
  }
  {  // a window wider than the row buffer is refused, the map untouched
    std::vector<float> map(10, -7.0f);
    int ix = 0, iy = 0, n = 2049;
    testing::internal::CaptureStdout();
    readcn_(name.data(), map.data(), &ix, &iy, &n, name.size());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "window too large\n");
    EXPECT_EQ(map, std::vector<float>(10, -7.0f));
  }
}

TEST_F(FitsRead, WindowValuesAndHeaderLimit) {
  // readc_: quarter, limited to 0..32766, truncated; negative floats as 0 in readcn_/readcc_.
  auto value = [](int r, int c) -> float {
    if (r == 0 && c == 0) return 200000.0f;
    if (r == 0 && c == 1) return -5.0f;
    if (r == 0 && c == 2) return 10.9f;
    return 4.0f;
  };
  write_file("v.fit", float_image(3, value));
  write_file("far.fit", float_image(3, value, 6));  // END in block 6
  const std::string v = "v.fit", far = "far.fit";
  {
    std::vector<short> map(101 * 101, -7);
    int ix = 51, iy = 1;  // image row 1 in window row 50, not turned
    // readc_ quarters and truncates: 200000 / 4 = 50000 is capped at 32766, -5 becomes 0, and 10.9
    // / 4 = 2.725 becomes 2.
    readc_(v.data(), map.data(), &ix, &iy, v.size());
    EXPECT_EQ(map[50 * 101 + 0], 32766);
    EXPECT_EQ(map[50 * 101 + 1], 0);
    EXPECT_EQ(map[50 * 101 + 2], 2);
    EXPECT_EQ(map[0], 32767);  // image row 1 - 50: outside
  }
  {
    std::vector<float> map(4, -7.0f);
    int ix = 0, iy = 0, n = 2;
    // readcn_ keeps floats as they are except negatives, so 200000 stays and -5 is 0.
    readcn_(v.data(), map.data(), &ix, &iy, &n, v.size());
    EXPECT_EQ(map[0], 200000.0f);
    EXPECT_EQ(map[1], 0.0f);
  }
  // With END in block 6 all three window readers leave their map untouched, where readfits_ still
  // found END in block 10.
  for (auto fn : {0, 1, 2}) {  // END beyond the fifth block: window untouched
    std::vector<float> fmap(101 * 101, -7.0f);
    std::vector<short> smap(101 * 101, -7);
    int ix = 51, iy = 51, n = 5;
    if (fn == 0) readcn_(far.data(), fmap.data(), &ix, &iy, &n, far.size());
    if (fn == 1) readcc_(far.data(), fmap.data(), &ix, &iy, far.size());
    if (fn == 2) readc_(far.data(), smap.data(), &ix, &iy, far.size());
    EXPECT_EQ(fmap, std::vector<float>(101 * 101, -7.0f)) << fn;
    EXPECT_EQ(smap, std::vector<short>(101 * 101, -7)) << fn;
  }
}

TEST_F(FitsRead, ShortWindowRowsReversed) {
  const int n1 = 200, n2 = 80;
  // The file is 8640 zero bytes, three blocks, before the big-endian 16-bit pixels; readd_ reads
  // the pixels from there.
  std::vector<char> f(8640 + 2L * n1 * n2);
  auto at = [&](int r, int c) -> short {
    return static_cast<short>((r * 300 + c) % 30000);
  };  // from 1
  for (int r = 1; r <= n2; ++r)
    for (int c = 1; c <= n1; ++c) {
      short v = at(r, c);
      if (r == 40 && c == 100) v = 32767;
      if (r == 40 && c == 101) v = -12;
      put_be(f, 8640 + 2L * ((r - 1) * n1 + c - 1), &v, 2);
    }
  write_file("d.fit", f);
  std::vector<short> map(101 * 101, -7);
  int ix = 100, iy = 40, a1 = n1, a2 = n2;
  const std::string name = "d.fit";
  // readd_ takes the image size as a1 by a2 and fills window row 50 + iy - r, column c - ix + 50:
  // image row 1, column 50 lands in window row 89, column 0.
  readd_(name.data(), map.data(), &ix, &iy, &a1, &a2, name.size());
  EXPECT_EQ(map[50 * 101 + 50], 32766);      // stored 32767
  EXPECT_EQ(map[50 * 101 + 51], 0);          // stored -12
  EXPECT_EQ(map[89 * 101 + 0], at(1, 50));   // image row 1 in window row 100 - 11
  EXPECT_EQ(map[10 * 101 + 7], at(80, 57));  // image row n2 in window row 100 - 90
  EXPECT_EQ(map[9 * 101 + 7], 32767);        // image row n2 + 1: outside, keeps the fill
  EXPECT_EQ(map[90 * 101 + 7], 32767);       // image row 0: outside
}

using RawFiles = InTmpDir;

TEST_F(RawFiles, WritefitsTvreadTvwriteTvcoordc) {
  int len = 4, one = 1, zero = 0;
  const std::string name = "raw.fit";
  write_file(name, {'o', 'l', 'd', '!', '!', '!'});
  // The last argument picks the mode: 1 replaces the file, 0 appends to it.
  writefits_(name.c_str(), "ABCD", &len, &one);  // replaces
  EXPECT_EQ(read_file(name), (std::vector<char>{'A', 'B', 'C', 'D'}));
  writefits_(name.c_str(), "EFGH", &len, &zero);  // appends
  EXPECT_EQ(read_file(name), (std::vector<char>{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}));
  int two = 2, pos = 3;
  // tvwrite_ puts n bytes at a 0-based offset, giving ABCxyFGH, and tvread_ from offset 2 reads
  // back "Cx".
  tvwrite_(name.c_str(), "xy", &two, &pos);
  char got[3] = {};
  int pos2 = 2;
  tvread_(name.c_str(), got, &two, &pos2);
  EXPECT_EQ(std::string(got, 2), "Cx");
  std::vector<char> head(72 * 80, 'h');
  std::vector<char> big(6000, '.');
  write_file("hdr.fit", big);
  // tvcoordc_ overwrites the first 5760 bytes, 72 cards, in place; the file keeps its 6000 bytes.
  tvcoordc_("hdr.fit", head.data());
  auto back = read_file("hdr.fit");
  EXPECT_EQ(back.size(), 6000u);
  EXPECT_EQ(std::vector<char>(back.begin(), back.begin() + 5760), head);
  EXPECT_EQ(back[5760], '.');

  std::filesystem::create_directory("adir");  // cannot be opened for updating, even by root
  struct Case {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"tvread_", [&] { tvread_("adir", got, &two, &pos2); }},
      {"tvwrite_", [&] { tvwrite_("adir", "zz", &two, &pos2); }},
      {"tvcoordc_", [&] { tvcoordc_("missing", head.data()); }},
      {"writefits_ append to missing", [&] { writefits_("missing", "zz", &two, &zero); }},
  };
  // Every failure prints "error" and a line end; appending to a missing file does not create it.
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    c.call();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error\n") << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists("missing"));
}

}  // namespace
