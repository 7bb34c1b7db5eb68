// The reduced frame's one reader: each rule's sizes, the refusals, the pixels
// in host order, and the values read from the cards.
#include <mosaic/frame.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tmpdir.h"

namespace {

using mosaic::FrameError;
using mosaic::FrameRule;
using mosaic::FrameSize;

// A header of 72 cards (cards[i] is card i + 1); END on card 72 unless end is false.
std::vector<char> cards(const std::vector<std::string>& c, bool end = true) {
  // Cards are copied at 80-byte offsets into a blank header of kHeadBytes; END goes on card 72, at
  // byte 80 * 71.
  std::vector<char> h(mosaic::kHeadBytes, ' ');
  for (std::size_t i = 0; i < c.size(); ++i) std::memcpy(&h[80 * i], c[i].data(), c[i].size());
  if (end) std::memcpy(&h[80 * 71], "END", 3);
  return h;
}

std::string num(const char* key, long v) {
  char b[81];
  // The key is left-aligned in eight columns, then comes "= ", then the value right-aligned in 20.
  // So num("NAXIS1", 3) is 30 characters with the 3 in column 30, the width copied onto card 72
  // below.
  std::snprintf(b, sizeof b, "%-8s= %20ld", key, v);
  return b;
}

// Header, pad bytes, then n big-endian floats 0, 1, 2 ...
std::vector<char> file(std::vector<char> h, std::size_t n, std::size_t pad = 0) {
  // The pad region stays blank from the resize, and the floats start right after it.
  const std::size_t at = h.size() + pad;
  h.resize(at + 4 * n, ' ');
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t v;
    const float x = static_cast<float>(i);
    std::memcpy(&v, &x, 4);
    // Swapping the bytes of each float's bits gives big-endian order on a little-endian host; the
    // checks then expect pixel i to read back as i.
    v = __builtin_bswap32(v);
    std::memcpy(&h[at + 4 * i], &v, 4);
  }
  return h;
}

class FrameRead : public InTmpDir {};

TEST_F(FrameRead, EachRuleTakesItsSizeAndRefusesWhatItMust) {
  const FrameRule cards_rule{FrameSize::cards, false, true};
  const FrameRule reduced{FrameSize::reduced, true, false};
  const FrameRule assumed{FrameSize::assumed, false, false};
  // This is the reduced size; the expected n and n2 of its cases are 4096 and 4032.
  const std::size_t red = std::size_t(mosaic::kRedCols) * mosaic::kRedRows;
  const auto small = cards({"SIMPLE  =                    T", num("BITPIX", -32), num("NAXIS", 2),
                            num("NAXIS1", 3), num("NAXIS2", 2)});
  const auto big = cards(
      {"SIMPLE", num("BITPIX", -32), num("NAXIS", 2), num("NAXIS1", 4096), num("NAXIS2", 4032)});
  // NAXIS1 found by keyword, NAXIS2 the card after it.
  const auto moved =
      cards({"SIMPLE", num("BITPIX", -32), "COMMENT", num("NAXIS1", 2), num("NAXIS2", 2)});
  const auto no2 = cards({"SIMPLE", num("BITPIX", -32)});
  auto last = cards({});
  // NAXIS1 is written over END on card 72, so it is the last card and no card follows it to hold
  // NAXIS2.
  std::memcpy(&last[80 * 71], num("NAXIS1", 2).data(), 30);  // no card after it
  const auto b16 = cards(
      {"SIMPLE", num("BITPIX", 16), num("NAXIS", 2), num("NAXIS1", 4096), num("NAXIS2", 4032)});
  const auto wide =
      cards({"SIMPLE", num("BITPIX", -32), num("NAXIS", 2), num("NAXIS1", 4097), num("NAXIS2", 1)});
  // floats and pad say what follows the header, and n and n2 are checked only when want is none.
  // Without END, the 2880 pad bytes stand for the block skipped before the pixels. "One float
  // short" gives 5 floats for 3 x 2, and "71 cards" drops the last 80 header bytes.
  struct Case {
    const char* what;
    std::vector<char> head;
    std::size_t floats, pad;  // behind the header
    FrameRule rule;
    FrameError want;
    int n, n2;
  } cases[] = {
      {"small frame", small, 6, 0, cards_rule, FrameError::none, 3, 2},
      {"NAXIS1 found by keyword", moved, 4, 0, cards_rule, FrameError::none, 2, 2},
      {"no END: a block skipped", cards({num("NAXIS1", 1), num("NAXIS2", 1)}, false), 1, 2880,
       cards_rule, FrameError::none, 1, 1},
      {"no NAXIS1", no2, 4, 0, cards_rule, FrameError::no_size, 0, 0},
      {"NAXIS1 the last card", last, 0, 0, cards_rule, FrameError::no_size, 0, 0},
      {"side above 4096", wide, 1, 0, cards_rule, FrameError::size, 0, 0},
      {"one float short", small, 5, 0, cards_rule, FrameError::short_image, 0, 0},
      {"71 cards", std::vector<char>(small.begin(), small.end() - 80), 0, 0, cards_rule,
       FrameError::short_head, 0, 0},
      {"reduced size", big, red, 0, reduced, FrameError::none, 4096, 4032},
      {"reduced: other cards", small, 6, 0, reduced, FrameError::size, 0, 0},
      {"reduced: 16-bit", b16, 0, 0, reduced, FrameError::bitpix16, 0, 0},  // before its size
      {"assumed: cards not read", small, red, 0, assumed, FrameError::none, 4096, 4032},
      {"assumed: short", small, red - 1, 0, assumed, FrameError::short_image, 0, 0},
  };
  for (const auto& c : cases) {
    write_file("f.fit", file(c.head, c.floats, c.pad));
    const auto f = mosaic::Frame::read("f.fit", c.rule);
    EXPECT_EQ(f.error(), c.want) << c.what << ": " << f.why();
    EXPECT_EQ(f.why().empty(), c.want == FrameError::none) << c.what;
    // A failed read converts to false, and its sizes and pixels are not checked.
    if (!f) continue;
    EXPECT_EQ(f.n(), c.n) << c.what;
    EXPECT_EQ(f.n2(), c.n2) << c.what;
    EXPECT_EQ(f.pixel(0), 0.0f) << c.what;
    // The file holds 0, 1, 2 and so on, so the last pixel equals count() - 1.
    EXPECT_EQ(f.pixel(f.count() - 1), static_cast<float>(f.count() - 1)) << c.what;
  }
  // The cards alone: no pixels needed, and none read.
  FrameRule cards_only;
  // Only the header is read, so the bare 72 cards pass. card() returns the 1-based card number: 4
  // for NAXIS1, after SIMPLE, BITPIX and NAXIS.
  cards_only.cards_only = true;
  write_file("f.fit", small);
  const auto head = mosaic::Frame::read("f.fit", cards_only);
  EXPECT_TRUE(head) << head.why();
  EXPECT_EQ(head.card("NAXIS1"), 4);
  // Being one byte short of the header is enough to refuse it.
  write_file("f.fit", std::vector<char>(small.begin(), small.end() - 1));
  EXPECT_EQ(mosaic::Frame::read("f.fit", cards_only).why(), "header shorter than 72 cards");
  const auto none = mosaic::Frame::read("absent.fit", cards_rule);
  EXPECT_EQ(none.error(), FrameError::missing);
  // The reasons the calibration prints.
  write_file("f.fit", file(small, 5));
  EXPECT_EQ(mosaic::Frame::read("f.fit", cards_rule).why(),
            "image shorter than NAXIS1 x NAXIS2 floats");
  // The assumed rule reads no sizes from the cards, so its message names the fixed sizes instead.
  EXPECT_EQ(mosaic::Frame::read("f.fit", assumed).why(),
            "shorter than 72 cards and 4032 x 4096 floats");
  EXPECT_EQ(mosaic::Frame::read("f.fit", assumed).refusal("f.fit"),
            "f.fit: shorter than 72 cards and 4032 x 4096 floats");
}

TEST_F(FrameRead, ValuesInHostOrder) {
  // The image is 300 x 200 = 60000 floats, which is 240000 bytes after the header.
  const auto bytes = file(cards({"SIMPLE", num("BITPIX", -32), num("NAXIS", 2), num("NAXIS1", 300),
                                 num("NAXIS2", 200)}),
                          60000);
  write_file("f.fit", bytes);
  const auto f = mosaic::Frame::read("f.fit", {});
  ASSERT_TRUE(f) << f.why();
  std::vector<float> a(60000);
  f.values(a.data(), 0, a.size());
  // Every 997th value is sampled, from 0 up to 59823.
  for (std::size_t i = 0; i < a.size(); i += 997) ASSERT_EQ(a[i], static_cast<float>(i));
  // values(dest, first, count) copies count values starting at pixel first, so a[2] holds pixel
  // 102.
  f.values(a.data(), 100, 3);
  EXPECT_EQ(a[2], 102.0f);
  // bytes() exposes the pixel bytes as stored in the file, still big-endian and right after the
  // header.
  EXPECT_EQ(0, std::memcmp(f.bytes(), bytes.data() + mosaic::kHeadBytes, 240000));
  EXPECT_EQ(f.card("NAXIS2"), 5);
}

// Read on demand the pixels come from the file as asked, the same as mapped, past
// a block skipped for a header without END; map() turns it into a mapped frame.
// A file cut short since is told, not read past.
TEST_F(FrameRead, OnDemandReadsWhatTheMapHolds) {
  const auto bytes = file(
      cards({"SIMPLE", num("BITPIX", -32), num("NAXIS", 2), num("NAXIS1", 300), num("NAXIS2", 200)},
            false),
      60000, mosaic::kBlock);
  write_file("f.fit", bytes);
  const FrameRule on_demand{FrameSize::cards, false, true, false, true};
  auto f = mosaic::Frame::read("f.fit", on_demand);
  ASSERT_TRUE(f) << f.why();
  // With this rule the pixels are not mapped at first: bytes() stays null until map() succeeds.
  EXPECT_EQ(f.bytes(), nullptr);
  std::vector<float> a(300);
  ASSERT_TRUE(f.values(a.data(), 59700, 300));
  EXPECT_EQ(a[0], 59700.0f);
  EXPECT_EQ(a[299], 59999.0f);
  EXPECT_EQ(f.pixel(12345), 12345.0f);
  ASSERT_TRUE(f.map());
  ASSERT_NE(f.bytes(), nullptr);
  // Because the header has no END, the pixels begin kHeadBytes + kBlock into the file.
  EXPECT_EQ(0, std::memcmp(f.bytes(), bytes.data() + mosaic::kHeadBytes + mosaic::kBlock, 240000));

  auto cut = mosaic::Frame::read("f.fit", on_demand);
  ASSERT_TRUE(cut);
  // Cutting 4 bytes removes exactly the last float, pixel 59999.
  ASSERT_EQ(0, ::truncate("f.fit", static_cast<off_t>(bytes.size() - 4)));
  EXPECT_TRUE(cut.values(a.data(), 0, 10));
  // A range that reaches the missing float fails as a whole, and pixel() gives NaN for that float.
  EXPECT_FALSE(cut.values(a.data(), 59990, 10));
  EXPECT_TRUE(std::isnan(cut.pixel(59999)));
  EXPECT_FALSE(cut.map());
  // f was mapped before the cut and still reads what it mapped.
  EXPECT_EQ(f.pixel(59998), 59998.0f);  // the mapped frame keeps what it mapped
}

TEST(FrameCards, CcdNumberAndDate) {
  const auto h = file(cards({num("NAXIS1", 1), num("NAXIS2", 1), "CCD_NO: =                    3",
                             "DATE-OBS= '2010-12-03'"}),
                      1);
  // This is a plain TEST without the temporary-directory fixture, so the file is made with
  // mkstemp.
  char name[] = "/tmp/frame_cards_XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, h.data(), h.size()), static_cast<ssize_t>(h.size()));
  ::close(fd);
  // The file is unlinked right after the read, before any ASSERT can end the test and leave it
  // behind.
  const auto f = mosaic::Frame::read(name, {});
  ::unlink(name);
  ASSERT_TRUE(f) << f.why();
  EXPECT_EQ(f.ccd_number(), 3);
  const auto d = f.date();
  ASSERT_TRUE(d);
  // The date is packed as yyyymmdd so one comparison covers all three parts.
  EXPECT_EQ(d->y * 10000 + d->m * 100 + d->d, 20101203);
  // DATE-OBS is the fourth card, after NAXIS1, NAXIS2 and CCD_NO.
  EXPECT_EQ(f.card("DATE-OBS"), 4);
}

TEST(FrameCards, DateEpochToATenth) {
  struct {
    mosaic::Date d;
    double want;
  } cases[] = {
      {{2010, 12, 3}, 2010.9}, {{2000, 1, 1}, 2000.0},   {{1999, 12, 31}, 2000.0},
      {{1901, 1, 1}, 1901.0},  {{2099, 12, 31}, 2100.0}, {{2010, 7, 2}, 2010.5},
  };
  // The cases fit the year plus the elapsed part of the year rounded to a tenth: 3 December gives
  // 2010.9, 2 July gives 2010.5, and 31 December rounds up to the next whole year.
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(mosaic::date_epoch(c.d), c.want) << c.d.y << "-" << c.d.m << "-" << c.d.d;
}

}  // namespace
