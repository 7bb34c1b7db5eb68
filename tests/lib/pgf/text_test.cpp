// Sexagesimal formatter and parser, last non-blank position, byte order and
// 16-bit bit routines, called with blank-padded fields and hidden lengths.
#include <pgf/pgf.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(PgfToms, Table) {
  struct Case {
    float a;
    int k;
    const char *text;  // the 12-character field
  } cases[] = {
      {12.5f, 1, " 12:30:00.00"},
      {-0.5f, 0, "-00:30:00.0 "},
      {1.999999f, 1, " 02:00:00.00"},  // seconds and minutes carry
      {359.5f, 2, "359:30:00.0 "},     // no sign position
      {-12.3456f, 2, " 12:20:44.2 "},  // the sign is overwritten
      {9.999999f, 2, " 10:00:00.0 "},  // carry into three-character units
      {0.0025f, 1, " 00:00:09.00"},    // leading blank of the seconds becomes 0
      {5.25f, 0, " 05:15:00.0 "},
      {100.25f, 1, " **:15:00.00"},  // units too wide for two digits
      {-23.999999f, 0, "-24:00:00.0 "},
  };
  for (const Case &c : cases) {
    std::string field(20, '#');  // a longer field: positions 13 on stay
    float a = c.a;
    int k = c.k;
    toms_(&a, field.data(), &k, field.size());
    EXPECT_EQ(field.substr(0, 12), c.text) << c.a << " style " << c.k;
    EXPECT_EQ(field.substr(12), std::string(8, '#'));
  }
}

TEST(PgfToms, OtherStyleSetsOnlyTheSignAndShortFieldIsNotOverrun) {
  std::string field = "abcdefghijkl";
  float a = 1.0f;
  int k = 3;
  toms_(&a, field.data(), &k, field.size());
  EXPECT_EQ(field, " bcdefghijkl");

  std::string buf = "XXXXXXXX|guard";
  a = 12.5f;
  k = 1;
  toms_(&a, buf.data(), &k, 8);
  EXPECT_EQ(buf, " 12:30:0|guard");
}

TEST(PgfItohd, Table) {
  struct Case {
    const char *line;
    int ok;
    float alpha = 0, delta = 0, epoch = 0;
  } cases[] = {
      {"12:30:45.5 +20:10:05 2000", 1, 12.5126f, 20.1681f, 2000.0f},
      {"12:30:45.5 +20:10:05", 1, 12.5126f, 20.1681f, 0.0f},
      {"12:30:45 -00:30:00", 1, 12.5125f, -0.5f, 0.0f},
      {"12:30 20:10 1950.0", 1, 12.5f, 20.1667f, 1950.0f},
      {"23:59:59.9,-89:59:59", 1, 23.99997f, -89.99972f, 0.0f},
      {"12:30:45.5 +20:10:05 1850", 0},  // epoch out of range
      {"12:30:45.5 +20:10:05 2101", 0},
      {"12:30:45.12345 +20:10:05", 0},   // first field ends after position 13
      {" 12:30:45 +20:10:05", 0},        // leading blank: empty first field
      {"12:30:45", 0},                   // nothing after the first field
      {"12:30:45        +20:10:05", 0},  // declination more than 6 blanks on
      {"1x:30:45 +20:10:05", 0},         // not a number
      {"12:30:45 +20:10:05 abc", 0},
  };
  for (const Case &c : cases) {
    std::string field = c.line;
    field.resize(80, ' ');
    float alpha = -1, delta = -1, epoch = -1;
    testing::internal::CaptureStdout();
    int ok = itohd_(field.data(), &alpha, &delta, &epoch, field.size());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ok, c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(out, "") << c.line;
      EXPECT_NEAR(alpha, c.alpha, 1e-4) << c.line;
      EXPECT_NEAR(delta, c.delta, 1e-4) << c.line;
      EXPECT_EQ(epoch, c.epoch) << c.line;
    } else {
      EXPECT_EQ(out, " \a\n") << c.line;
    }
  }
}

TEST(PgfBits, LastNonBlank) {
  struct Case {
    std::string s;
    int pos;
  } cases[] = {
      {"abc      ", 3}, {"         ", 0}, {"", 0}, {std::string("ab\0\t ", 5), 2}, {"x", 1}};
  for (const Case &c : cases) EXPECT_EQ(lnblnk_(c.s.data(), c.s.size()), c.pos) << c.s;
}

TEST(PgfBits, ByteOrder) {
  const std::vector<uint8_t> in = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case {
    void (*fn)(void *, const int *);
    int nbyte;
    std::vector<uint8_t> out;
  } cases[] = {
      {swap4_, 8, {4, 3, 2, 1, 8, 7, 6, 5, 9}},
      {swap2_, 8, {2, 1, 4, 3, 6, 5, 8, 7, 9}},
      {swap4_, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {swap4_, 6, {4, 3, 2, 1, 5, 6, 7, 8, 9}},  // no byte past nbyte is touched
      {swap2_, 3, {2, 1, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case &c : cases) {
    auto b = in;
    c.fn(b.data(), &c.nbyte);
    EXPECT_EQ(b, c.out) << c.nbyte;
  }
}

TEST(PgfBits, SixteenBitOperations) {
  auto o = [](int16_t i, int16_t k) { return ior_(&i, &k); };
  auto a = [](int16_t i, int16_t k) { return iand_(&i, &k); };
  auto n = [](int16_t i) { return inot_(&i); };
  EXPECT_EQ(o(-1, 0), 65535);
  EXPECT_EQ(o(0, 0), 0);
  EXPECT_EQ(o(-32768, 1), 32769);
  EXPECT_EQ(o(0x0F0F, 0x00FF), 0x0FFF);
  EXPECT_EQ(a(-1, 255), 255);
  EXPECT_EQ(a(-32768, -1), 32768);
  EXPECT_EQ(a(0x0F0F, 0x00FF), 0x000F);
  EXPECT_EQ(n(0) & 0xFFFF, 0xFFFF);
  EXPECT_EQ(n(-1), 65536);  // low 16 bits clear
  EXPECT_EQ(n(32767), 32768);
  EXPECT_EQ(n(0x00FF) & 0xFFFF, 0xFF00);
}

}  // namespace
