// Sexagesimal text: what users type and what cameras write into cards.
#include <astro/sexagesimal.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

using namespace astro;

namespace {
constexpr double none = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TEST(Sexagesimal, FormsUsersType) {
  struct Case {
    const char* text;
    double want;  // NaN: refused
  };
  const Case cases[] = {{"5:30:00", 5.5},
                        {"5:30", 5.5},
                        {"5.5", 5.5},
                        {"3:46:02.11", 3 + 46 / 60.0 + 2.11 / 3600},
                        {"-00:30:00", -0.5},
                        {"+29:59:40.0'", 29 + 59 / 60.0 + 40 / 3600.0},
                        {"05:30:10.00'", 5 + 30 / 60.0 + 10 / 3600.0},
                        {" '12:00:00' ", 12},
                        {"-5:30", -5.5},
                        {"0:00:59.999", 59.999 / 3600},
                        {"5,5", none},
                        {"5:30.5", none},  // a fraction belongs to the last field only
                        {"5:60", none},
                        {"5:30:60", none},
                        {"5:-30", none},
                        {"5::00", none},
                        {"5:", none},
                        {":30", none},
                        {"1:2:3:4", none},
                        {"5h30m", none},
                        {"abc", none},
                        {"", none},
                        {"'", none},
                        {"nan", none},
                        {"inf", none},
                        {"5:30:0x1", none},
                        {"5:30:1e1", none},
                        {"- 5", none}};
  for (const Case& c : cases) {
    const auto v = parse_sexagesimal(c.text);
    if (std::isnan(c.want))
      EXPECT_FALSE(v) << c.text << " gave " << v.value_or(0);
    else if (!v)
      ADD_FAILURE() << c.text << " refused";
    else
      EXPECT_NEAR(*v, c.want, 1e-12) << c.text;
  }
}

TEST(Sexagesimal, HoursAndDegreesInRange) {
  std::string why;
  EXPECT_EQ(mosaic::read_value("23:59:59", "ra", kHours, &why), 23 + 59 / 60.0 + 59 / 3600.0);
  EXPECT_EQ(mosaic::read_value("26", "ra", kHours, &why), 26);  // brought into the day by the chart
  EXPECT_FALSE(mosaic::read_value("5,5", "ra", kHours, &why));
  EXPECT_EQ(why, "ra \"5,5\" refused: not a value from -24 to 48 (as 5:30:00 or 5.5)");
  EXPECT_FALSE(mosaic::read_value("49", "ra", kHours, &why));
  EXPECT_EQ(mosaic::read_value("-90", "dec", kDegrees, &why), -90);
  EXPECT_FALSE(mosaic::read_value("90:00:01", "dec", kDegrees, &why));
  EXPECT_FALSE(mosaic::read_value("1e308", "dec", kDegrees, &why));
}

// Under a locale that writes a decimal comma the point still reads and the
// comma is still refused.
TEST(Sexagesimal, LocaleOfDecimalCommas) {
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
    GTEST_FAIL() << "locale de_DE.UTF-8 missing (scripts/setup.sh generates it)";
  EXPECT_EQ(std::strtod("5,5", nullptr), 5.5);
  EXPECT_EQ(parse_sexagesimal("3:46:02.5"), 3 + 46 / 60.0 + 2.5 / 3600);
  EXPECT_FALSE(parse_sexagesimal("5,5"));
  std::setlocale(LC_NUMERIC, old.c_str());
}

// The header texts the pointing driver reads: 20 characters, sign from the first
// character that is not a blank.
TEST(Sexagesimal, HeaderTexts) {
  struct {
    const char* text;
    double want;
  } cases[] = {
      {" 05:30:10.50", 5.5 + 10.5 / 3600},
      {"-00:30:00.0", -0.5},
      {"  -20:15:36", -(20 + 15 / 60.0 + 36 / 3600.0)},
      {"+30:00:00'", 30},
      {"'05:30:00.00'", 5.5},  // a leading quote hides nothing but the sign
      {"12", 12},
      {"", 0},
      {"12 30 00000000000000999", 12.5},  // only the first 20 characters count
  };
  for (const auto& c : cases) EXPECT_NEAR(chs(c.text), c.want, 1e-12) << c.text;
  EXPECT_NEAR(chs(std::string_view("-1:30\0-7", 9)), -1.5, 1e-12);  // a zero byte ends the text
  EXPECT_NEAR(chs(" -1:30:00 and more", std::string::npos), -1.5, 1e-12);  // a whole argument
}

// The calibration's readings of the same cards: right ascension takes no sign,
// declination any "-" of the value; the time of day reads at most three digits a field.
TEST(Sexagesimal, CardSignsAndFields) {
  EXPECT_EQ(card_sexagesimal("-05:30:00", CardSign::none), 5.5);
  EXPECT_EQ(card_sexagesimal("-05:30:00", CardSign::anywhere), -5.5);
  EXPECT_EQ(card_sexagesimal("'05:30:00' -", CardSign::anywhere), -5.5);
  EXPECT_EQ(card_sexagesimal("'05:30:00' -", CardSign::leading), 5.5);
  EXPECT_EQ(card_sexagesimal("5h30m", CardSign::none), 5.5);
  const CardFields f = card_fields("0012:30", 3);
  EXPECT_EQ(f.n, 3);
  EXPECT_EQ(f.d, 1);
  EXPECT_EQ(f.m, 2);
  EXPECT_EQ(f.s, 30);
  EXPECT_EQ(card_fields("0012:30").value(), 12.5);
  EXPECT_EQ(card_fields("  :  ").n, 0);
}

// The pointing cards as each program's contract reads them: the calibration
// the whole value field (no sign for hours, any "-" for degrees, a zero byte a
// separator), the pointing driver columns 12 to 23 up to a zero byte, signed by
// a leading "-".
TEST(Sexagesimal, PointingCards) {
  const double dec = 20 + 15 / 60.0 + 36 / 3600.0, ra = 5.5 + 15 / 3600.0;
  struct {
    std::string card;
    double hours, degrees, driver;
  } cases[] = {
      {"DEC-OBS = '-20:15:36'", dec, -dec, -dec},
      {"DEC-OBS = ' 20:15:36'   -", dec, -dec, dec},                  // a "-" behind the value
      {"DEC     = -20:15:36", dec, -dec, dec},                        // a sign in column 11
      {"RA-OBS  = '05 30'      15", ra, ra, 5.5},                     // seconds in column 24
      {std::string("DEC-OBS = '20:15\0-36'", 21), dec, -dec, 20.25},  // a zero byte
  };
  for (const auto& c : cases) {
    std::string head = c.card;
    head.resize(mosaic::kCardLen, ' ');
    EXPECT_DOUBLE_EQ(pointing_card(head, 1, kFitHours), c.hours) << c.card;
    EXPECT_DOUBLE_EQ(pointing_card(head, 1, kFitDegrees), c.degrees) << c.card;
    EXPECT_DOUBLE_EQ(pointing_card(head, 1, kDriverPointing), c.driver) << c.card;
  }
  EXPECT_EQ(pointing_card(std::string(mosaic::kCardLen, ' '), 2, kDriverPointing), 0);
}

// Blank-separated fields as they stand: a sign is read with its field, the
// reading stops at what is no number, and a digit limit splits longer runs.
TEST(Sexagesimal, BlankSeparatedFields) {
  struct {
    const char* text;
    int digits, n, d, m;
    double s;
  } cases[] = {
      {"-23 35 47.8", 0, 3, -23, 35, 47.8}, {"5 -30", 0, 2, 5, -30, 0},
      {"1x 30 00", 0, 1, 1, 0, 0},          {"", 0, 0, 0, 0, 0},
      {"12345 6", 2, 3, 12, 34, 5},         {"12345 6", 4, 3, 1234, 5, 6},
      {"123456", 3, 2, 123, 456, 0},
  };
  for (const auto& c : cases) {
    const CardFields f = sexagesimal_fields(c.text, c.digits);
    EXPECT_EQ(f.n, c.n) << c.text;
    EXPECT_EQ(f.d, c.d) << c.text;
    EXPECT_EQ(f.m, c.m) << c.text;
    EXPECT_EQ(f.s, c.s) << c.text;
  }
  // where each field read ends: "%d" stops at the point of "30.5", and "%lf" reads ".5" from there
  const CardFields e = sexagesimal_fields("5 30.5");
  EXPECT_EQ(e.end[0], 1);
  EXPECT_EQ(e.end[1], 4);
  EXPECT_EQ(e.end[2], 6);
  const CardFields two = sexagesimal_fields("12345 6", 2);
  EXPECT_EQ(two.end[1], 4);
  EXPECT_EQ(two.end[2], 5);
}
