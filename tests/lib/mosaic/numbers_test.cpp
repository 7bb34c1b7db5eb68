// Numbers that a user gives: read whole, finite, in range, whatever the locale.
#include <mosaic/numbers.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

using namespace mosaic;

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

struct Case {
  const char* text;
  double want;  // NaN: refused
};

void check(const char* what, std::optional<double> (*parse)(std::string_view),
           std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    const auto v = parse(c.text);
    if (std::isnan(c.want))
      EXPECT_FALSE(v) << what << " \"" << c.text << "\" gave " << v.value_or(0);
    else if (!v)
      ADD_FAILURE() << what << " \"" << c.text << "\" refused";
    else
      EXPECT_NEAR(*v, c.want, 1e-12) << what << " \"" << c.text << "\"";
  }
}

}  // namespace

TEST(Numbers, DecimalReadWhole) {
  check("number", parse_number,
        {{"5.5", 5.5},     {" 30 ", 30},       {"-20", -20},     {"+20", 20},   {"1e3", 1000},
         {".5", 0.5},      {"5.", 5},          {"2000\n", 2000}, {"-0", 0},     {"5,5", none},
         {"abc", none},    {"", none},         {"  ", none},     {"x20", none}, {"20x", none},
         {"1e308", 1e308}, {"1e400", none},    {"-1e400", none}, {"nan", none}, {"inf", none},
         {"-inf", none},   {"infinity", none}, {"0x10", none},   {"+-5", none}, {"--5", none},
         {"++5", none},    {"5 5", none},      {"1e", none},     {".", none},   {"-", none}});
  // a zero byte ends a C string: what follows it was never part of the argument
  EXPECT_FALSE(parse_number(std::string_view("5\0x", 3)));
}

TEST(Numbers, NoNumberAtTheStart) {
  for (const char* none_there : {"", "  ", "abc", "x20", ".", "-", "+", ".x", "-.", ",5", "e5"})
    EXPECT_TRUE(no_number(none_there)) << '"' << none_there << '"';
  for (const char* some : {"5", " -5", "+.5", ".5x", "20x", "5,5", "5:30:00", "NaN", "-inf", "0x1"})
    EXPECT_FALSE(no_number(some)) << '"' << some << '"';
}

TEST(Numbers, Integers) {
  EXPECT_EQ(parse_integer("42"), 42);
  EXPECT_EQ(parse_integer(" +7 "), 7);
  EXPECT_EQ(parse_integer("-3"), -3);
  for (const char* bad : {"4.0", "4e1", "", "x", "99999999999999999999", "+-1", "1 2"})
    EXPECT_FALSE(parse_integer(bad)) << bad;
}

TEST(Numbers, RangesAndMessages) {
  std::string why;
  EXPECT_EQ(read_value("2010", "epoch", kEpoch, &why), 2010);
  EXPECT_FALSE(read_value("1e308", "epoch", kEpoch, &why));
  EXPECT_EQ(why, "epoch \"1e308\" refused: not a number from 0 to 9999.9");
  EXPECT_FALSE(read_value("1e19", "epoch", kEpoch, &why));
  EXPECT_FALSE(read_value("-1", "epoch", kEpoch, &why));
  EXPECT_EQ(read_value("9999.9", "epoch", kEpoch, &why), 9999.9);

  // the message shows what was given, printable and short
  EXPECT_FALSE(read_value(std::string(50, '7') + "\x1b", "dRA", Quantity{-1, 1}, &why));
  EXPECT_EQ(why, "dRA \"" + std::string(40, '7') + "...\" refused: not a number from -1 to 1");
  EXPECT_EQ(shown("a\x1b[2Jb\n"), "a?[2Jb?");
}

// Under a locale that writes a decimal comma the point still reads and the
// comma is still refused: nothing here asks the locale.
TEST(Numbers, LocaleOfDecimalCommas) {
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
    GTEST_FAIL() << "locale de_DE.UTF-8 missing (scripts/setup.sh generates it)";
  // the locale is in force: the C library itself now reads the comma
  EXPECT_EQ(std::strtod("5,5", nullptr), 5.5);
  EXPECT_EQ(parse_number("5.5"), 5.5);
  EXPECT_FALSE(parse_number("5,5"));
  std::string why;
  EXPECT_FALSE(read_value("1e308", "epoch", kEpoch, &why));
  EXPECT_EQ(why, "epoch \"1e308\" refused: not a number from 0 to 9999.9");
  std::setlocale(LC_NUMERIC, old.c_str());
}
