// Frame names and the rules read from them.
#include <mosaic/names.h>

#include <gtest/gtest.h>

#include <string>

using namespace mosaic;

// Each case feeds a name to one rule and compares what it derives; the rules read the file part,
// never a folder's letters or digits.
TEST(Names, CcdReducedAndNight) {
  // raw_stem cuts the ".fits" ending and ccd_name adds "_k.fit": "d5534.0045.fits" with k = 1
  // becomes "d5534.0045", then "d5534.0045_1.fit".
  auto ccd = [](const std::string& raw, int k) { return ccd_name(raw_stem(raw), k); };
  EXPECT_EQ(ccd("d5534.0045.fits", 1), "d5534.0045_1.fit");
  EXPECT_EQ(ccd("raw/d5534.0045.fits", 4), "raw/d5534.0045_4.fit");
  EXPECT_EQ(ccd(std::string(200, 'x') + ".fits", 2), std::string(200, 'x') + "_2.fit");
  EXPECT_EQ(ccd("x.fit", 1), "_1.fit");  // no stem: the programs refuse such a name first
  EXPECT_EQ(ccd(".fits", 1), "_1.fit");
  EXPECT_EQ(ccd("a.fits", 3), "a_3.fit");
  EXPECT_EQ(raw_stem("d.fits"), "d");
  // A name without the ".fits" ending has no stem, hence "_1.fit" for "x.fit" above.
  EXPECT_EQ(raw_stem("a"), "");
  EXPECT_EQ(raw_stem(std::string(300, 'd') + ".fits"), std::string(300, 'd'));

  EXPECT_EQ(ccd_base("e5534.0045", 2), "e5534.0045_2");
  EXPECT_EQ(ccd_base("", 2), "_2");
  // ccd_of takes exactly the names that ccd_name builds.
  struct {
    const char* name;
    // What ccd_of should return, 0 for refused; 1, 2 and 4 are taken, while 5, 0, a dash, ".fits"
    // and ".FIT" are refused.
    int k;
    const char* stem;
  } of[] = {{"e5534.0045_2.fit", 2, "e5534.0045"},
            {"d/x_4.fit", 4, "d/x"},
            {"x_1.fit", 1, "x"},
            {"_2.fit", 2, ""},
            {"2.fit", 0, ""},
            {"e5534.0045_5.fit", 0, ""},
            {"e5534.0045_0.fit", 0, ""},
            {"e5534.0045-2.fit", 0, ""},
            {"e5534.0045_2.fits", 0, ""},
            {"e_2.FIT", 0, ""}};
  for (const auto& c : of) {
    // Starting at "-" shows that a refused name leaves the out-parameter as it was.
    std::string stem = "-";
    EXPECT_EQ(ccd_of(c.name, &stem), c.k) << c.name;
    EXPECT_EQ(stem, c.k ? c.stem : "-") << c.name;
  }

  // reduced_name replaces the file part's first letter with 'e' and keeps any folder.
  EXPECT_EQ(reduced_name("d5534.0045_3.fit"), "e5534.0045_3.fit");
  EXPECT_EQ(reduced_name("data/d5534.0045_3.fit"), "data/e5534.0045_3.fit");
  EXPECT_EQ(reduced_name("./d5534.0045_3.fit"), "./e5534.0045_3.fit");
  // Any first letter is replaced, so "focus" becomes "eocus"; the folder "eve" is left alone.
  EXPECT_EQ(reduced_name("eve/focus.0067_1.fit"), "eve/eocus.0067_1.fit");
  EXPECT_EQ(reduced_name("data/d5534.0045"), "data/e5534.0045");  // a stem too
  EXPECT_EQ(reduced_name("./d5534.0045"), "./e5534.0045");
  // A file part that already starts with 'e', or no file part at all, gives an empty answer.
  EXPECT_EQ(reduced_name("e5534.0045_3.fit"), "");
  EXPECT_EQ(reduced_name("data/e5534.0045_3.fit"), "");
  EXPECT_EQ(reduced_name("data/"), "");
  EXPECT_TRUE(is_reduced("d9/e5534.0045_2.fit"));
  EXPECT_FALSE(is_reduced("eve/focus.0067_1.fit"));  // never a folder's letter
  EXPECT_FALSE(is_reduced("e5534/"));

  // The night is the digits after the file part's first letter, ended by '.' or '_'; it is 0 when
  // there are none.
  EXPECT_EQ(night_number("d5534.0045_1.fit"), 5534);
  EXPECT_EQ(night_number("/x/y/d5824_0022_2.fit"), 5824);
  EXPECT_EQ(night_number("d9/e5534.0045_2.fit"), 5534);  // never a folder's digits
  EXPECT_EQ(night_number("focus.0067_1.fit"), 0);
  // The frame is the digits after that separator; a non-digit field, or no field, gives 0.
  EXPECT_EQ(frame_number("data/d5862_0022_2.fit"), 22);
  EXPECT_EQ(frame_number("d5862.0174_2.fit"), 174);
  EXPECT_EQ(frame_number("d5862_x_2.fit"), 0);
  EXPECT_EQ(frame_number("d5862"), 0);
  // Eleven nines come back as 999999999.
  EXPECT_EQ(night_number("d99999999999.0001.fits"), 999999999);
  EXPECT_EQ(night_number("d"), 0);
  EXPECT_EQ(night_number(""), 0);
}

// The three command-line rules for ".fit", each as its program has it.
TEST(Names, FitAppended) {
  struct {
    const char* arg;
    // Wanted result per rule: bare always appends ".fit"; either turns a closing ".fi" plus one
    // character into ".fit" and appends otherwise; dotted keeps a name whose dot, past the first
    // character, has at most four characters behind it.
    const char *bare, *either, *dotted;
  } cases[] = {
      {"e5534.0045_2", "e5534.0045_2.fit", "e5534.0045_2.fit", "e5534.0045_2.fit"},
      {"e5534.0045_2.fit", "e5534.0045_2.fit.fit", "e5534.0045_2.fit", "e5534.0045_2.fit"},
      {"eocus.0067_2.fits", "eocus.0067_2.fits.fit", "eocus.0067_2.fits.fit", "eocus.0067_2.fits"},
      {"e5534.fix", "e5534.fix.fit", "e5534.fit", "e5534.fix"},      // "fi" alone counts for either
      {"e.0045_2", "e.0045_2.fit", "e.0045_2.fit", "e.0045_2.fit"},  // a dot six back is none
      {".fit", ".fit.fit", ".fit", ".fit.fit"},
      {"a.b", "a.b.fit", "a.b.fit", "a.b"},
      {".ab", ".ab.fit", ".ab.fit", ".ab.fit"},  // the very first character is not looked at
      {".", "..fit", "..fit", "..fit"},
      {"", ".fit", ".fit", ".fit"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fit_name(c.arg, FitArg::bare), c.bare) << c.arg;
    EXPECT_EQ(fit_name(c.arg, FitArg::either), c.either) << c.arg;
    EXPECT_EQ(fit_name(c.arg, FitArg::dotted), c.dotted) << c.arg;
  }
}

TEST(Rules, LaterNightAndMosaic) {
  EXPECT_FALSE(later_night(5700));
  EXPECT_TRUE(later_night(5701));
  // Only 4096 by 4032, in either order, is a mosaic.
  EXPECT_TRUE(is_mosaic(4096, 4032));
  EXPECT_TRUE(is_mosaic(4032, 4096));
  EXPECT_FALSE(is_mosaic(2048, 2048));
  EXPECT_FALSE(is_mosaic(4096, 4096));
}

// Two-digit years of 50 or less read as 20xx and 51 or more as 19xx; empty text gives 2000 with
// month and day 0.
TEST(Rules, ObservingDate) {
  struct {
    const char* text;
    int y, m, d;
  } cases[] = {
      {"= '2011-09-20'", 2011, 9, 20},
      {"'20/09/11'", 2011, 9, 20},  // day/month/two-digit year
      {"'20/09/99'", 1999, 9, 20},
      {"'01/01/50'", 2050, 1, 1},
      {"'01/01/51'", 1951, 1, 1},
      {"'2026-12-31T23:59:59'", 2026, 12, 31},
      {"", 2000, 0, 0},
  };
  for (const auto& c : cases) {
    Date d = obs_date(c.text);
    EXPECT_EQ(d.y, c.y) << c.text;
    EXPECT_EQ(d.m, c.m) << c.text;
    EXPECT_EQ(d.d, c.d) << c.text;
  }
}

// Only dates that exist pass, and the years 1900 and 2100 are refused.
TEST(Names, RealObservingDates) {
  struct {
    const char* text;
    bool real;
  } cases[] = {
      {"= '2011-09-20'", true},        {"'20/09/11'", true},
      {"'2012-02-29T08:00:00'", true}, {"'2011-02-29'", false},  // no leap day
      {"'2011-04-31'", false},         {"'2011-13-01'", false},
      {"'99999999-99-99'", false},     {"'yesterday'", false},
      {"'0000-00-00'", false},         {"'-2010-12-03'", false},
      {"'1900-06-01'", false},         {"'2100-01-01'", false},
      {"'12345678901-01-01'", false},  {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(real_obs_date(c.text).has_value(), c.real) << c.text;
  auto d = real_obs_date("'2010-12-03T08:00:00'");
  ASSERT_TRUE(d);
  // 2010 * 10000 + 12 * 100 + 3 = 20101203 checks all three fields at once.
  EXPECT_EQ(d->y * 10000 + d->m * 100 + d->d, 20101203);
}
