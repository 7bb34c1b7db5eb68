// Header cards counted from 1: search, reads bounded to the card, writes that never spill.
#include <mosaic/cards.h>
#include <mosaic/reduced.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<char> header(const std::vector<std::string>& cards, int n = mosaic::kCards) {
  std::vector<char> h(static_cast<std::size_t>(n) * 80, ' ');
  for (std::size_t i = 0; i < cards.size(); ++i)
    std::memcpy(&h[80 * i], cards[i].data(), cards[i].size());
  return h;
}

}  // namespace

TEST(Cards, FindCountsFromOneAndPadsTheKey) {
  std::vector<std::string> c(72, "");
  c[0] = "SIMPLE  =";
  c[7] = "CCD_NO: =                    3";
  c[32] = "SKYADU  =";
  c[40] = "SKYADU  = second";
  c[71] = "END";
  auto h = header(c);
  struct {
    const char* key;
    int want;
  } cases[] = {
      {"SIMPLE", 1}, {"CCD_NO:", 8}, {"CCD_NO: ", 8}, {"SKYADU", 33},     // the first of two
      {"END", 72},   {"CCD_NO", 0},  {"skyadu", 0},   {"SKYADU  =", 33},  // only 8 compared
  };
  for (const auto& k : cases) EXPECT_EQ(mosaic::card_find(h, k.key), k.want) << k.key;
  // Cards beyond the span are not searched.
  EXPECT_EQ(mosaic::card_find(std::span<const char>(h.data(), 71 * 80), "END"), 0);
  EXPECT_EQ(mosaic::card_find(std::span<const char>(), "END"), 0);
}

TEST(Cards, TextAndNumbersStayInsideTheirCard) {
  auto h = header({"BITPIX  =", "16", "NAXIS1  =                 4096 / x",
                   "RA      = '05:30:00.00'", "SKYADU  =               774.26 /"});
  EXPECT_EQ(mosaic::card_text(h, 4, 10, 14), " '05:30:00.00'");
  EXPECT_EQ(mosaic::card_text(h, 4, 75, 20), "      ");  // cut at column 80
  EXPECT_EQ(mosaic::card_text(h, 73, 1, 8), "");
  EXPECT_EQ(mosaic::card_text(h, 0, 1, 8), "");
  EXPECT_EQ(mosaic::card_text(h, 1, 81, 1), "");
  EXPECT_FALSE(mosaic::card_int(h, 1, 29).has_value());  // the 16 of card 2 is not card 1's
  EXPECT_EQ(mosaic::card_int(h, 3, 10).value(), 4096);
  EXPECT_EQ(mosaic::card_real(h, 5, 13, 68).value(), 774.26);
  EXPECT_FALSE(mosaic::card_real(h, 1, 11, 20).has_value());
  auto big = header({"CCD_NO: =                   99999999999"});
  EXPECT_FALSE(mosaic::card_int(big, 1, 29).has_value());
  EXPECT_EQ(mosaic::cut_at_zero(std::string("ab\0cd", 5)), "ab");
}

TEST(Cards, PutEndsWithABlankAndNeverSpills) {
  auto h = header({std::string(80, 'x'), std::string(80, 'x'), std::string(80, 'x')}, 3);
  mosaic::card_put(h, 1, 5, "ab");
  EXPECT_EQ(mosaic::card_text(h, 1, 1, 10), "xxxxab xxx");
  mosaic::card_printf(h, 2, 75, "%s", "123456789");
  EXPECT_EQ(mosaic::card_text(h, 2, 70, 11), "xxxxx123456");
  EXPECT_EQ(mosaic::card_text(h, 3, 1, 1), "x");
  mosaic::card_put(h, 3, 80, "z");  // exactly to the end: no blank after it
  EXPECT_EQ(mosaic::card_text(h, 3, 79, 2), "xz");
  const auto before = h;
  mosaic::card_put(h, 4, 1, "nowhere");
  mosaic::card_put(h, 0, 1, "nowhere");
  mosaic::card_printf(h, 1, 81, "nowhere");
  EXPECT_EQ(h, before);
  mosaic::card_blank(h, 2, 3);
  EXPECT_EQ(mosaic::card_text(h, 2, 1, 4), "   x");
  h[5] = '\0';
  mosaic::blank_zeros(h);
  EXPECT_EQ(h[5], ' ');
}

// The map's readers take a number from the whole value field, so that one
// longer than the last columns is not cut (a BITPIX of -16 is not 16), and stop
// at the card's end and at a zero byte.
TEST(ReducedMap, ReadersTakeTheWholeValue) {
  namespace red = mosaic::red;
  std::vector<std::string> c(72, "");
  c[1] = "BITPIX  =                  -16 /";
  c[3] = "NAXIS1  =              1004096 /";
  c[4] = "NAXIS2  = 4032";
  c[5] = std::string("RA-OBS  = '05:30:10.0") + '\0' + "0'";
  c[32] = "SKYADU  =                      / 774.26";
  c[33] = "SEEING  =                 1.40 / (arcsec)";
  c[40] = "A87     =   1.445506408226e+00 / p_c (2000.0)  05:31:17.140";
  auto h = header(c);
  EXPECT_EQ(red::int_value(h, red::kBitpix), -16);
  EXPECT_EQ(red::int_value(h, red::kNaxis1), 1004096);
  EXPECT_EQ(red::int_value(h, red::kNaxis2), 4032);
  EXPECT_EQ(red::int_value(h, red::kNaxis), std::nullopt);
  EXPECT_EQ(red::int_value(h, 73), std::nullopt);
  EXPECT_EQ(red::pointing_text(h, red::kRaObs), "05:30:10.0");
  EXPECT_EQ(red::sky_level(h), std::nullopt);  // the comment is no value
  EXPECT_EQ(red::sky_level(header({})), std::nullopt);
  EXPECT_EQ(red::seeing_text(h, red::kSeeing), "  1.40");
  EXPECT_EQ(red::real_value(h, red::kA87), 1.445506408226);
  EXPECT_EQ(red::centre_text(h, red::kA87, 21), " 05:31:17.140        ");
  EXPECT_EQ(red::centre_text(h, red::kA87, mosaic::kCardLen).size(), 34u);  // to column 80
}
