/*
 * Tests the wavelet transform, angle formatting, coordinate conversion, date and user stamps, the
 * help listing, and writetail_, which puts header cards into pgplot.hp. The Tail tests run in the
 * InTmpDir fixture, whose write_file and read_file helpers set up and read back pgplot.hp. The
 * stamp test changes the USER variable and puts it back at the end.
 */
#include <gtest/gtest.h>
#include <pgc/pgc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tmpdir.h"

namespace {

// The forward transform followed by the inverse must restore a random image to within 1e-6. A
// constant 16 x 8 image of 5 has a squared sum of 128 * 25 = 3200, and four equal coefficients of
// 28.28427 each square to 800, so that sum is kept in the 2 x 2 corner and every other coefficient
// is 0.
TEST(Wavelet, RoundTripAndConstantImage) {
  std::vector<float> img(64 * 64);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (auto& v : img) v = u(rng);
  auto a = img;
  int n1 = 64, n2 = 64, fwd = 0, inv = -1;  // isign 0 is forward
  wtn_(a.data(), &n1, &n2, &fwd);
  EXPECT_NE(a, img);
  wtn_(a.data(), &n1, &n2, &inv);
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], img[i], 1e-6) << i;

  std::vector<float> c(16 * 8, 5.0f);
  int m1 = 16, m2 = 8;
  wtn_(c.data(), &m1, &m2, &fwd);
  for (int r = 0; r < 8; ++r)
    for (int k = 0; k < 16; ++k) {
      const float want = (r < 2 && k < 2) ? 28.28427f : 0.0f;
      EXPECT_NEAR(c[r * 16 + k], want, 1e-4) << r << "," << k;
    }
}

// A 4 x 1 array must come out exactly as one daub4 call on the same four values.
TEST(Wavelet, SmallAndOutOfDomainDimensions) {
  // A dimension of 4 is one daub4 level; of 2 no level at all.
  std::vector<float> v{1, 2, 3, 4};
  auto w = v;
  pgc::daub4(w.data(), 4, 1);
  std::vector<float> a = v;
  int four = 4, one = 1, fwd = 1;
  wtn_(a.data(), &four, &one, &fwd);
  EXPECT_EQ(a, w);
  struct Case {
    int n1, n2;
  } untouched[] = {{2, 2}, {2, 1}, {6, 4}, {4096, 4}, {0, 4}, {-4, 4}};
  // Each of these shapes must leave the 64-value buffer unchanged.
  for (const auto& c : untouched) {
    std::vector<float> img(64, 3.0f);
    int n1 = c.n1, n2 = c.n2;
    wtn_(img.data(), &n1, &n2, &fwd);
    EXPECT_EQ(img, std::vector<float>(64, 3.0f)) << c.n1 << "x" << c.n2;
  }
  // 2 x 8: rows of 2 stay, columns of 8 are transformed
  std::vector<float> img(16, 1.0f);
  int n1 = 2, n2 = 8;
  wtn_(img.data(), &n1, &n2, &fwd);
  // Each column of eight ones has a squared sum of 8, and after two levels it leaves one smooth
  // value of 2 (4 + 4 = 8 over the two columns).
  EXPECT_NEAR(img[0], 2.0f, 1e-5);  // two levels: 8 -> 4 -> 2
  EXPECT_NEAR(img[1], 2.0f, 1e-5);
  EXPECT_NEAR(img[4], 0.0f, 1e-5);  // row 2: details
}

TEST(Text, TomsStyles) {
  struct Case {
    float aa;
    int k;
    const char* want;
  } cases[] = {
      {12.5f, 1, " 12:30:00.0"},
      {-0.5f, 0, "-00:30:00"},
      {359.99f, 2, "359:59:24"},
      {1.99999f, 1, " 02:00:00.0"},  // carries from tenths up to hours
      {-1.99999f, 1, "-02:00:00.0"},
      {23.99999f, 0, " 24:00:00"},
      {10.0125f, 0, " 10:00:45"},  // 0.45 s rounds up in style 0
      {-45.5f, 2, " 45:30:00"},    // style 2 shows no sign
      {123.5f, 1, " 123:30:00."},  // 100 units or more: cut to the 12-byte buffer
  };
  for (const auto& c : cases) {
    char cc[16];
    std::memset(cc, '#', sizeof cc);
    pgc::toms(c.aa, cc, c.k);
    EXPECT_STREQ(cc, c.want) << c.aa << " style " << c.k;
    // Bytes 12 to 15 must keep their '#' fill, so the output, terminator included, ends within 12
    // bytes.
    for (int i = 12; i < 16; ++i) EXPECT_EQ(cc[i], '#') << "wrote past 12 bytes";
  }
}

// Inputs are radians (1.5707964 is pi / 2) and outputs are degrees. At right ascension pi / 2 on
// the equator, the latitude is -23.44.
TEST(Text, AdLb) {
  struct Case {
    float ra, dec, pl, pb, tol;
  } cases[] = {
      {0.0f, 0.0f, 0.0f, 0.0f, 1e-5f},
      {1.5707964f, 0.0f, 90.0f, -23.44f, 0.01f},
      {4.712389f, 0.0f, 270.0f, 23.44f, 0.01f},    // negative longitude gets 360
      {4.712389f, 1.1616f, 270.0f, 90.0f, 0.01f},  // ecliptic pole: a number, not NaN
  };
  for (const auto& c : cases) {
    float pl, pb;
    pgc::ad_lb(c.ra, c.dec, &pl, &pb);
    EXPECT_NEAR(pl, c.pl, c.tol) << c.ra << "," << c.dec;
    EXPECT_NEAR(pb, c.pb, c.tol) << c.ra << "," << c.dec;
  }
}

TEST(Text, DateStamps) {
  const std::regex form(
      "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
      "[ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n");
  char a[40];
  std::memset(a, '#', sizeof a);
  // The stamp is 25 characters, newline included, so the terminator is at index 25 and byte 26
  // must keep its fill.
  fdate_(a);
  EXPECT_EQ(std::strlen(a), 25u);
  EXPECT_TRUE(std::regex_match(std::string(a), form)) << a;
  EXPECT_EQ(a[26], '#');

  const char* old = std::getenv("USER");
  const std::string saved = old ? old : "";
  setenv("USER", "observer", 1);
  char u[64];
  usrid_(u);
  // substr(8) skips the eight letters of "observer", so this checks the separator, 21 characters
  // and the newline.
  EXPECT_TRUE(std::regex_match(std::string(u).substr(8), std::regex("---.{21}\n"))) << u;
  EXPECT_EQ(std::string(u).substr(0, 11), "observer---");
  unsetenv("USER");
  usrid_(u);
  EXPECT_EQ(std::strlen(u), 25u);
  EXPECT_EQ(std::string(u, 3), "---");
  // When USER was unset at the start, the unsetenv above leaves it unset.
  if (old) setenv("USER", saved.c_str(), 1);
}

// quorl_ must print exactly 48 lines. Spot checks cover the two starred section banners and fixed
// text lines.
TEST(Text, HelpListLines) {
  testing::internal::CaptureStdout();
  quorl_();
  const std::string out = testing::internal::GetCapturedStdout();
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 48u);
  EXPECT_EQ(out.back(), '\n');
  EXPECT_EQ(lines[0], "");
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\*{10} [^*].*[^*] \*{27})"))) << lines[1];
  EXPECT_EQ(lines[2], "int  file_size( name )             char *name");
  EXPECT_EQ(lines[7], "                                   int n; (input, 36 or 72..)");
  EXPECT_EQ(lines[23], "void readc_(f1,map,ix,iy)");
  EXPECT_EQ(lines[24], "");
  EXPECT_TRUE(std::regex_match(lines[25], std::regex(R"(\*{13} [^*].*[^*] \*{11})"))) << lines[25];
  EXPECT_EQ(lines[42], "slove or solve8(a,b,m)                    a(6,6),b(6) b-in-out");
  EXPECT_EQ(lines[47], "iand(i2,j2), ior(i2,j2), inot(i2)");
}

using Tail = InTmpDir;

// Builds 72 cards of 80 blanks and copies each text into the start of card i, without its
// terminator.
std::vector<char> cards72(std::initializer_list<std::pair<int, const char*>> cards) {
  std::vector<char> h(72 * 80, ' ');
  for (auto& [i, text] : cards) std::memcpy(&h[80 * i], text, std::strlen(text));
  return h;
}

const std::string kSmall = "\033(s17h9v0t\033&l8D\033&a9l64R\r";
const std::string kEject = "\033&l0H";

// Gives the first 79 bytes of card i plus CR LF, which is the form writetail_ prints.
std::string card79(const std::vector<char>& h, int i) {
  return std::string(&h[80 * i], 79) + "\r\n";
}

// writetail_ inserts kSmall and the chosen cards in front of the trailing kEject. In the third
// case the order is DATE-OBS, TIME, RA, OBSERVER, GALLONG and then cards 21 to 30; with GALLONG as
// card 71 there are no cards after it.
TEST_F(Tail, WritesCardsBeforeThePageEject) {
  struct Case {
    const char* what;
    std::vector<char> head;
    std::vector<int> printed;  // cards in print order
  };
  std::vector<Case> cases = {
      {"only DATE-OBS", cards72({{4, "DATE-OBS= '2026-12-14'"}}), {4}},
      {"GALLONG last", cards72({{71, "GALLONG = 12.5"}}), {71}},
      {"keyword order, GALLONG and ten after",
       cards72({{2, "OBSERVER= 'x'"},
                {3, "TIME    = 1"},
                {9, "DATE-OBS= 2"},
                {20, "GALLONG = 3"},
                {31, "RA      = 4"}}),
       {9, 3, 31, 2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
      {"none", cards72({{0, "SIMPLE  = T"}}), {}},
  };
  for (const auto& c : cases) {
    const std::string body = "PCLDATA-" + kEject;
    write_file("pgplot.hp", std::vector<char>(body.begin(), body.end()));
    writetail_(c.head.data());
    std::string want = "PCLDATA-" + kSmall;
    for (int i : c.printed) want += card79(c.head, i);
    want += kEject;
    const auto got = read_file("pgplot.hp");
    EXPECT_EQ(std::string(got.begin(), got.end()), want) << c.what;
  }
}

// A missing file gives a message and is not created. A four-byte file, shorter than the five-byte
// kEject, gives a message and is left unchanged.
TEST_F(Tail, MissingOrShortFileIsLeftAlone) {
  const auto head = cards72({{4, "DATE-OBS= '2026-12-14'"}});
  testing::internal::CaptureStdout();
  writetail_(head.data());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "writetail: cannot open pgplot.hp\n");
  EXPECT_FALSE(std::filesystem::exists("pgplot.hp"));
  write_file("pgplot.hp", {'\033', '&', 'l', '0'});
  testing::internal::CaptureStdout();
  writetail_(head.data());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "writetail: pgplot.hp is shorter than its page eject\n");
  EXPECT_EQ(read_file("pgplot.hp"), (std::vector<char>{'\033', '&', 'l', '0'}));
}

}  // namespace
