// The calibration's steps one by one: header values, cards, source list,
// pairing, median, fit, sky level and the pointing offset file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

#include <mosaic/reduced.h>

#include "astrofit/astrofit.h"
#include "fixture.h"
#include "astrofit/pairing.h"
#include "tmpdir.h"

namespace fs = std::filesystem;
using astrofit::Astrofit;
using astrofit::Finish;
using astrofit::Mode;

namespace {

using InTmp = InTmpDir;

void set_head(Astrofit& s, const fix::Frame& f) {
  std::string h = f.header();
  std::memcpy(s.frame.head.data(), h.data(), mosaic::kHeadBytes);
  s.frame.n = f.n;
  s.frame.n2 = f.n2;
}

std::string cardat(const Astrofit& s, int k) {
  return std::string(s.frame.head.data() + (k - 1) * 80, 80);
}

TEST(Getpar, DateForms) {
  struct Case {
    const char* date;
    int y, m, d;
  } cases[] = {{"2011-09-20", 2011, 9, 20}, {"20/09/11", 2011, 9, 20}, {"20/09/99", 1999, 9, 20}};
  for (auto& c : cases) {
    Astrofit s;
    fix::Frame f;
    f.date = c.date;
    set_head(s, f);
    astrofit::getpar(s, s.frame);
    EXPECT_EQ(s.frame.iy, c.y) << c.date;
    EXPECT_EQ(s.frame.im, c.m) << c.date;
    EXPECT_EQ(s.frame.id, c.d) << c.date;
  }
}

TEST(Getpar, TimePointingTypeAndSite) {
  Astrofit s;
  fix::Frame f;
  f.dec = "-00:30:00.0";
  set_head(s, f);
  astrofit::getpar(s, s.frame);
  EXPECT_DOUBLE_EQ(s.frame.ut, 3.425 + 600 / 7200.0);
  EXPECT_NEAR(s.frame.d_c, -0.5, 1e-12);
  EXPECT_NEAR(s.frame.a_c, 5.5, 1e-12);
  EXPECT_EQ(s.frame.iturn, 8);
  EXPECT_EQ(s.frame.w_de, 30);
  EXPECT_NEAR(s.frame.sphi, std::sin(31.962916666666665 * astro::cy), 1e-15);

  Astrofit t;
  fix::Frame g;
  g.n = g.n2 = 2048;
  g.instrume = "CAM4";
  set_head(t, g);
  astrofit::getpar(t, t.frame);
  EXPECT_EQ(t.frame.iturn, 4);
  EXPECT_EQ(t.frame.w_de, 58);
  EXPECT_NEAR(t.frame.sphi, std::sin(40.39333333333333 * astro::cy), 1e-15);

  // Mosaic mode: the telescope's own pointing plus the command-line offsets.
  Astrofit u;
  set_head(u, fix::Frame{});
  u.job.pgmark = Mode::mosaic;
  u.job.dra = 9;
  u.job.dde = -6;
  astrofit::getpar(u, u.frame);
  EXPECT_NEAR(u.frame.a_c, 5.51, 1e-12);
  EXPECT_NEAR(u.frame.d_c, 29.9, 1e-12);
}

// The start time as the camera's fields give it, whatever their range; a "-"
// in the value (a sign that the reading would drop), no hour at all, or a
// field that "%d" would wrap is no time.
TEST(Getpar, StartTimeFields) {
  struct Case {
    const char* time;
    double hours;  // -1: refused
  } cases[] = {{"03:25:30", 3.425},
               {"+04:10:00", 4 + 10 / 60.0},
               {"04 10 30", 4.175},
               {"04h10m30s", 4.175},
               {"24:00:00", 24},
               {"08:75:00", 9.25},
               {"04/10/00", 4},  // "/" is no separator: the hour alone
               {"999999999:00:00", 999999999},
               {"-01:00:00", -1},
               {"04:-10:00", -1},
               {"tonight", -1},
               {"9999999999:00:00", -1},
               {"04:9999999999:00", -1},
               // the value alone: a comment (after the closing quote) within its columns
               {"10:06:00.00' / UT - start", 10.1},
               {"10:06' / 5 s", 10.1}};
  for (const auto& c : cases) {
    Astrofit s;
    fix::Frame f;
    f.time = c.time;
    set_head(s, f);
    try {
      astrofit::getpar(s, s.frame);
      EXPECT_NEAR(s.frame.ut, c.hours + 600 / 7200.0, 1e-9) << c.time;
    } catch (const Finish& e) {
      EXPECT_EQ(c.hours, -1) << c.time << ": " << e.text;
      EXPECT_NE(e.text.find("TIME-OBS"), std::string::npos) << e.text;
    }
  }
  // "24:00:00" is the next day's 0 h.
  Astrofit late, next;
  fix::Frame f;
  f.time = "24:00:00";
  set_head(late, f);
  f.date = "2011-09-21";
  f.time = "00:00:00";
  set_head(next, f);
  astrofit::getpar(late, late.frame);
  astrofit::getpar(next, next.frame);
  EXPECT_NEAR(std::remainder(late.frame.s0 - next.frame.s0, 24), 0, 1e-9);
}

// The EPOCH card in the forms a number takes in a card: read whole, then the
// date epoch written into its value field with nothing of the old value beside
// it and the comment kept. What reads as no epoch is refused.
TEST(Getpar, EpochCardForms) {
  struct Case {
    const char* value;  // from column 11
    double epoch;       // -1: refused
    const char* after;  // the card once the date epoch is written
  } cases[] = {
      {"              2000.0 / equinox", 2000, "              2011.7 / equinox"},
      {"              2000.0", 2000, "              2011.7"},
      {"2000.0", 2000, "              2011.7"},
      {"2000.0 / equinox", 2000, "              2011.7 / equinox"},
      {"2.0E3", 2000, "              2011.7"},
      {"1.95E+03/B", 1950, "              2011.7 /B"},
      {"              1950.0/ B", 1950, "              2011.7/ B"},
      {"            2000.0D0 / equinox", 2000, "              2011.7 / equinox"},
      {"1.95D+03", 1950, "              2011.7"},
      {"2000.0D", -1, ""},
      {"2000.0d0", -1, ""},  // only an upper-case D is an exponent
      {"nan", -1, ""},
      {"               1e308 / equinox", -1, ""},
      {"-5", -1, ""},
      {"", -1, ""},
      {" 000.0        2010.9", -1, ""},  // what a free-format value once became
      {"'2000.0'", -1, ""},
  };
  for (const auto& c : cases) {
    Astrofit s;
    set_head(s, fix::Frame{});
    std::string card = std::string("EPOCH   = ") + c.value;
    card.resize(80, ' ');
    std::memcpy(s.frame.head.data() + 14 * 80, card.data(), 80);
    try {
      astrofit::getpar(s, s.frame);
      EXPECT_EQ(s.frame.epoch, c.epoch) << c.value;
      astrofit::put_xmass(s, s.frame);
      std::string want = std::string("EPOCH   = ") + c.after;
      want.resize(80, ' ');
      EXPECT_EQ(cardat(s, 15), want) << c.value;
    } catch (const Finish& e) {
      EXPECT_EQ(c.epoch, -1) << c.value << ": " << e.text;
      EXPECT_EQ(e.status, 1);
      EXPECT_NE(e.text.find("EPOCH"), std::string::npos) << e.text;
      EXPECT_NE(e.text.find("file left untouched"), std::string::npos) << e.text;
    }
  }
}

// The sky level from the SKYADU card's value field, as the reductions and the
// calibration write it, and a value from column 11 read whole (from column 13
// on it was 34.5).
TEST(Getpar, SkyLevelOfTheSkyaduCard) {
  struct Case {
    const char* card;
    double sky;
  } cases[] = {{"SKYADU  =               774.26 / -bias only", 774.26},
               {"SKYADU  =              1000.00 / (per pixel)", 1000},
               {"SKYADU  = 1234.5", 1234.5},
               {"SKYADU  =", 0}};
  for (const auto& c : cases) {
    Astrofit s;
    set_head(s, fix::Frame{});
    std::string t = c.card;
    t.resize(80, ' ');
    std::memcpy(s.frame.head.data() + (mosaic::red::kSkyadu - 1) * 80, t.data(), 80);
    astrofit::getpar(s, s.frame);
    EXPECT_EQ(s.frame.sky, c.sky) << c.card;
  }
}

TEST(Getpar, MissingCardsAreRefused) {
  struct Case {
    const char* key;
    Mode mode;
    int status;
    const char* text;
  } cases[] = {
      {"DATE-OBS", Mode::no_plot, 1, "\"DATE-OBS\""},
      {"TIME-OBS", Mode::no_plot, 1, "\"TIME-OBS\""},
      {"EXPTIME", Mode::no_plot, 1, "\"EXPTIME \""},
      {"RA", Mode::no_plot, 1, "\"RA      \""},
      {"DEC", Mode::no_plot, 1, "\"DEC     \""},
      {"RA-OBS", Mode::mosaic, 1, "\"RA-OBS  \""},
      {"DEC-OBS", Mode::mosaic, 1, "\"DEC-OBS \""},
      {"CCD_NO:", Mode::mosaic, 1, "\"CCD_NO: \""},
      {"EPOCH", Mode::no_plot, 1, "I cannot found EPOCH !!!\n"},
  };
  for (auto& c : cases) {
    Astrofit s;
    fix::Frame f;
    f.drop = {c.key};
    set_head(s, f);
    s.job.pgmark = c.mode;
    try {
      astrofit::getpar(s, s.frame);
      ADD_FAILURE() << c.key << " missing was accepted";
    } catch (const Finish& e) {
      EXPECT_EQ(e.status, c.status) << c.key;
      EXPECT_NE(e.text.find(c.text), std::string::npos) << e.text;
    }
  }
}

TEST_F(InTmp, HeaderSizeLimitsAndLayout) {
  struct Case {
    int n, n2;
    bool ok;
  } cases[] = {{0, 100, false}, {100, -3, false},     {4097, 100, false}, {100, 5000, false},
               {64, 48, true},  {1004096, 100, false}};  // 4096 from column 25 on
  for (auto& c : cases) {
    fix::Frame f;
    f.n = c.n;
    f.n2 = c.n2;
    std::string h = f.header();
    fix::write_file("x.fit", h);
    Astrofit s;
    s.job.f1 = "x.fit";
    mosaic::InFile fp("x.fit");
    try {
      astrofit::readhead(s, s.frame, fp);
      EXPECT_TRUE(c.ok) << c.n << "x" << c.n2;
    } catch (const Finish& e) {
      EXPECT_FALSE(c.ok) << e.text;
      EXPECT_EQ(e.status, 1);
      EXPECT_NE(e.text.find("NAXIS1 x NAXIS2"), std::string::npos);
    }
  }
  // NAXIS1 in the last card: there is no card after it to read NAXIS2 from.
  std::string h = fix::Frame{}.header();
  h.replace(71 * 80, 80, h.substr(3 * 80, 80));
  h.replace(3 * 80, 80, std::string(80, ' '));
  fix::write_file("y.fit", h);
  Astrofit s;
  mosaic::InFile fy("y.fit");
  EXPECT_THROW(astrofit::readhead(s, s.frame, fy), Finish);

  // Without END among the 72 cards the image starts after 108 cards.
  fix::Frame f;
  f.n = 8;
  f.n2 = 4;
  f.end = false;
  f.write("z.fit");
  Astrofit z;
  mosaic::InFile fz("z.fit");
  astrofit::readhead(z, z.frame, fz);
  astrofit::readimage(z, z.frame);
  EXPECT_EQ(z.frame.file.pixel(31), 1000.0f);
}

// A calibrated state on the mosaic frame of 2011-09-20.
Astrofit calibrated() {
  Astrofit s;
  set_head(s, fix::Frame{});
  astrofit::getpar(s, s.frame);
  s.catdir = "cat";
  s.fit.a8 = fix::mosaic_plate(5.5, 30);
  s.frame.a_c = 5.5;
  s.frame.d_c = 30;
  s.frame.seeing = 1.234;
  s.fit.match = 321;
  s.fit.rms = 0.12;
  s.catalog.nstarmap = 4567;
  return s;
}

// That state with all its cards written (an empty catalogue folder made for
// the extinction map).
Astrofit written() {
  fix::write_catalog("cat", {});
  Astrofit s = calibrated();
  astrofit::blank_cards(s, s.frame);
  astrofit::put_a8(s, s.frame);
  astrofit::put_xmass(s, s.frame);
  astrofit::put_moon(s, s.frame);
  astrofit::put_ds9(s, s.frame);
  return s;
}

TEST_F(InTmp, CardsAtTheirCardsAndColumns) {
  Astrofit s = written();
  EXPECT_EQ(cardat(s, 33).substr(0, 40), "SKYADU  =              1000.00 / (per pi");
  EXPECT_EQ(cardat(s, 34).substr(0, 30), "SEEING  =                 1.23");
  EXPECT_EQ(cardat(s, 36).substr(30, 22), " / matched star:   321");
  EXPECT_EQ(cardat(s, 37).substr(30, 22), " / RMS (arcsec):  0.12");
  EXPECT_EQ(cardat(s, 38).substr(30, 22), " / total ucac3:   4567");
  EXPECT_EQ(cardat(s, 41).substr(30, 30), " / p_c (2000.0)  05:30:00.000 ");
  EXPECT_EQ(cardat(s, 42).substr(30, 29), " / in rad.       30:00:00.00 ");
  EXPECT_EQ(cardat(s, 6).substr(49, 30), "(2000.0)  #2 CCD real_center: ");
  EXPECT_EQ(cardat(s, 7).substr(52, 27), " 05:30:00.000  30:00:00.00 ");
  EXPECT_EQ(cardat(s, 7).substr(0, 23), "DEC-OBS = '+30:00:00.0'");
  EXPECT_EQ(cardat(s, 15).substr(0, 31), "EPOCH   =               2011.7 ");
  EXPECT_EQ(cardat(s, 12).substr(0, 17), "RA      = '      ");
  EXPECT_EQ(cardat(s, 12).substr(19, 12), ":30:44.928' ");
  EXPECT_EQ(cardat(s, 12).substr(49, 9), "(2011.7) ");
  EXPECT_EQ(cardat(s, 44).substr(0, 10), "AIRMASS = ");
  EXPECT_EQ(cardat(s, 45).substr(0, 10), "MPHASE  = ");
  EXPECT_EQ(cardat(s, 48).substr(0, 10), "MANGLE  = ");
  EXPECT_EQ(cardat(s, 49).substr(0, 47), "CTYPE1  = 'RA---ARC'           / DS9 parameters");
  EXPECT_EQ(cardat(s, 50).substr(0, 32), "CTYPE2  = 'DEC--ARC'           /");
  EXPECT_EQ(cardat(s, 35).substr(0, 32), "A81     =  -2.193000000000E-06 /");
  EXPECT_EQ(cardat(s, 57).substr(0, 32), "CRPIX2  =    2.01600000E+03    /");
  // The date epoch 2011.7 starts its year at 1 January 0h: 0.25 day before J2011.0.
  EXPECT_EQ(cardat(s, 58).substr(0, 32), "EQUINOX =          2011.699316 /");
  EXPECT_EQ(cardat(s, 59).substr(0, 32), "RADESYS = 'FK5     '           /");
  for (int k = 60; k <= 71; ++k) EXPECT_EQ(cardat(s, k), std::string(80, ' ')) << k;
  EXPECT_EQ(cardat(s, 72).substr(0, 8), "END     ");
  // The frame centre's other coordinates from column 57 of cards 33 to 38.
  const char* beside[] = {"l_sun = ", "b_sun = ", "l_gal = ", "b_gal = ", "Azimuth =", "Altitude="};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(cardat(s, 33 + i).substr(56, std::strlen(beside[i])), beside[i]);
  // The extinction map is all zero here: 0.005 magnitudes, or -0.99 near the plane.
  EXPECT_TRUE(cardat(s, 43).substr(0, 31) == "EXTINCT =                0.005 " ||
              cardat(s, 43).substr(0, 31) == "EXTINCT =               -0.990 ");
  EXPECT_EQ(std::string(s.frame.head.data(), mosaic::kHeadBytes).find('\0'), std::string::npos);
}

// Cards 33 to 71 are blanked before the calibration writes its own: nothing
// of an earlier header stays there; cards 32 and 72 are not touched.
TEST(Cards, BlankedCardsAreThirtyThreeToSeventyOne) {
  Astrofit s;
  s.frame.head.fill('x');
  astrofit::blank_cards(s, s.frame);
  for (int k = 1; k <= 72; ++k)
    EXPECT_EQ(cardat(s, k), std::string(80, k >= 33 && k <= 71 ? ' ' : 'x')) << k;
}

// The card map against the calibrated header: each named card holds its
// keyword, and the readers of the calibration driver, the previews and a
// second calibration read back the values written.
TEST_F(InTmp, CardMapReadsTheCalibratedHeader) {
  namespace red = mosaic::red;
  Astrofit s = written();
  struct Named {
    int card;
    const char* key;
  } named[] = {{red::kSkyadu, "SKYADU  "},  {red::kSeeing, "SEEING  "}, {red::kA81, "A81     "},
               {red::kA87, "A87     "},     {red::kA88, "A88     "},    {red::kExtinct, "EXTINCT "},
               {red::kAirmass, "AIRMASS "}, {red::kMphase, "MPHASE  "}, {red::kCtype1, "CTYPE1  "},
               {red::kEnd, "END     "}};
  for (const auto& n : named) EXPECT_EQ(cardat(s, n.card).substr(0, 8), n.key) << n.card;
  for (int i = 0; i < 8; ++i)  // to the 13 digits written
    EXPECT_NEAR(red::real_value(s.frame.head, red::kA81 + i).value(), s.fit.a8[i],
                1e-12 * std::fabs(s.fit.a8[i]))
        << i;
  EXPECT_EQ(cardat(s, red::kBesideFrom).substr(red::kBesideCol - 1, 5), "l_sun");
  EXPECT_EQ(red::sky_level(s.frame.head), 1000.0f);
  EXPECT_EQ(red::seeing_text(s.frame.head, red::kSeeing), "  1.23");
  EXPECT_EQ(red::centre_text(s.frame.head, red::kA87, 13), " 05:30:00.000");
  EXPECT_EQ(red::centre_text(s.frame.head, red::kA88, 12), " 30:00:00.00");
  EXPECT_EQ(red::pointing_text(s.frame.head, red::kDecObs), "+30:00:00.0'");
}

// The reference pixel is half the size (types above 5) or half the size plus
// one (the turned types), worked out in floating point.
TEST_F(InTmp, VoltCardsFollowTheVolt1Card) {
  fix::write_catalog("cat", {});
  Astrofit s = calibrated();
  mosaic::card_put(s.frame.head, 25, 1, "VOLT1   =                 1.00 / first volt");
  astrofit::blank_cards(s, s.frame);
  astrofit::put_a8(s, s.frame);
  EXPECT_EQ(cardat(s, 25).substr(0, 30), "VOLT1   =                 1.00");
  EXPECT_EQ(cardat(s, 26).substr(0, 46), "VOLT2   =              1000.00 / SKY ADU/PIXEL");
  EXPECT_EQ(cardat(s, 27).substr(0, 43), "VOLT3   =                 1.23 / SEEING  (a");
}

// A blank header of a frame of n x n2 pixels and camera type iturn.
Astrofit sized(int n, int n2, int iturn, double epoch) {
  Astrofit s;
  s.frame.head.fill(' ');
  s.frame.n = n;
  s.frame.n2 = n2;
  s.frame.iturn = iturn;
  s.frame.epoch = epoch;
  return s;
}

TEST(Cards, ReferencePixel) {
  struct Case {
    int n, n2, iturn;
    const char *x, *y;
  } cases[] = {{2048, 2048, 4, "1.02450000E+03", "1.02450000E+03"},
               {1024, 2047, 0, "5.12500000E+02", "1.02400000E+03"},
               {4096, 4032, 8, "2.04800000E+03", "2.01600000E+03"},
               {4095, 4033, 8, "2.04750000E+03", "2.01650000E+03"},
               {2048, 2048, 6, "1.02400000E+03", "1.02400000E+03"}};
  for (const auto& c : cases) {
    Astrofit s = sized(c.n, c.n2, c.iturn, 2000);
    s.fit.a8 = fix::mosaic_plate(5.5, 30);
    astrofit::put_ds9(s, s.frame);
    EXPECT_EQ(cardat(s, 56).substr(0, 32), std::string("CRPIX1  =    ") + c.x + "    /") << c.n;
    EXPECT_EQ(cardat(s, 57).substr(0, 32), std::string("CRPIX2  =    ") + c.y + "    /") << c.n2;
  }
}

// The centre pixel's three forms: one pixel on the mosaic, half a pixel apart
// on frames of other sizes, a whole pixel for the texts of a turned odd frame.
TEST(Cards, CentrePixelForms) {
  struct Case {
    int n, n2, iturn;
    double ref_x, ref_y;
    int fit_x, fit_y, frame_x, frame_y;
  } cases[] = {{4096, 4032, 8, 2048, 2016, 2048, 2016, 2048, 2016},
               {4095, 4033, 8, 2047.5, 2016.5, 2047, 2016, 2047, 2016},
               {2048, 2048, 6, 1024, 1024, 1024, 1024, 1024, 1024},
               {2048, 2048, 4, 1024.5, 1024.5, 1024, 1024, 1024, 1024},
               {1024, 2047, 0, 512.5, 1024, 512, 1024, 512, 1023}};
  for (const auto& c : cases) {
    const auto p = astrofit::centre_pixel(sized(c.n, c.n2, c.iturn, 2000));
    EXPECT_EQ(p.ref_x, c.ref_x) << c.n;
    EXPECT_EQ(p.ref_y, c.ref_y) << c.n2;
    EXPECT_EQ(p.fit_x, c.fit_x) << c.n;
    EXPECT_EQ(p.fit_y, c.fit_y) << c.n2;
    EXPECT_EQ(p.frame_x, c.frame_x) << c.n;
    EXPECT_EQ(p.frame_y, c.frame_y) << c.n2;
  }
}

// Sky position (radians) of the point (X, Y) (radians east and north) of the
// zenithal equidistant projection about (ra0, de0).
void arc_sky(double ra0, double de0, double X, double Y, double* ra, double* de) {
  double rho = std::hypot(X, Y), k = rho > 0 ? std::sin(rho) / rho : 1;
  double c[3] = {std::cos(de0) * std::cos(ra0), std::cos(de0) * std::sin(ra0), std::sin(de0)};
  double e[3] = {-std::sin(ra0), std::cos(ra0), 0};
  double n[3] = {-std::sin(de0) * std::cos(ra0), -std::sin(de0) * std::sin(ra0), std::cos(de0)};
  double v[3];
  for (int i = 0; i < 3; ++i) v[i] = std::cos(rho) * c[i] + k * (X * e[i] + Y * n[i]);
  *ra = std::atan2(v[1], v[0]);
  if (*ra < 0) *ra += 2 * astro::pi;
  *de = std::asin(v[2]);
}

// The world-coordinate cards read back as the projection they name (with
// CROTA2 and the CDELTs as a reader takes them) give the plate's own positions
// at the date epoch, for every camera type: the turned types included, large
// rotations, near the pole. The plate is gnomonic: on the mosaic CCDs the two
// projections part by a few thousandths of an arcsecond, on the wider fields of
// the turned types by up to 0.06 arcsec.
TEST(Cards, WorldCoordinatesAreThePlate) {
  struct Case {
    int n, n2, iturn;
    double rot_deg, ra_h, dec_d, epoch;
  } cases[] = {{4096, 4032, 8, 0.6, 5.5, 30, 2000},
               {4096, 4032, 8, -35, 3, 85, 2011.7},
               {2048, 2048, 4, 1.5, 21, -60, 2011.7},
               {4096, 4096, 6, 3, 23.99, 10, 2019.5},
               {2047, 2047, 0, 120, 12, 45, 2011.7}};
  for (const auto& c : cases) {
    Astrofit s = sized(c.n, c.n2, c.iturn, c.epoch);
    // A flipped plate of 0.45 arcsec a pixel (1.7 for the turned types), its
    // tangent point a few pixels off the middle.
    double k = (c.iturn <= 5 ? 1.7 : 0.45) / 206264.8, r = c.rot_deg * astro::cy;
    auto& a = s.fit.a8;
    a = {-k * std::cos(r),   k * std::sin(r),    k * std::sin(r), k * std::cos(r), 0, 0,
         c.ra_h * astro::cx, c.dec_d * astro::cy};
    a[4] = -(a[0] * (c.n / 2 + 7) + a[2] * (c.n2 / 2 - 5));
    a[5] = -(a[1] * (c.n / 2 + 7) + a[3] * (c.n2 / 2 - 5));
    astrofit::put_ds9(s, s.frame);
    auto value = [&](int card) { return std::stod(cardat(s, card).substr(10, 20)); };
    double rot = value(51) * astro::cy, ra0 = value(52) * astro::cy, de0 = value(53) * astro::cy;
    double d1 = value(54), d2 = value(55), p1 = value(56), p2 = value(57);
    for (double x : {1.0, p1, double(c.n)})
      for (double y : {1.0, p2, double(c.n2)}) {
        double X = (d1 * std::cos(rot) * (x - p1) - d2 * std::sin(rot) * (y - p2)) * astro::cy;
        double Y = (d1 * std::sin(rot) * (x - p1) + d2 * std::cos(rot) * (y - p2)) * astro::cy;
        double ra, de;
        arc_sky(ra0, de0, X, Y, &ra, &de);
        double u = c.iturn <= 5 ? c.n + 1 - x : x, v = c.iturn <= 5 ? c.n + 1 - y : y;
        double rt, dt;
        fix::sky_of(a, u, v, rt, dt);
        astro::astprs2(rt, dt, 2000, &rt, &dt, c.epoch);
        double miss = std::hypot(std::remainder(ra / astro::cx - rt, 24) * 15 * std::cos(de),
                                 de / astro::cy - dt) *
                      3600;
        EXPECT_LT(miss, c.iturn <= 5 ? 0.08 : 0.015)
            << c.iturn << " " << c.dec_d << " at " << x << ", " << y;
      }
  }
}

TEST(Cards, TextsStayInsideTheirCard) {
  Astrofit s;
  s.frame.head.fill('x');
  mosaic::card_printf(s.frame.head, 6, 50, "%s", std::string(60, 'y').c_str());
  EXPECT_EQ(cardat(s, 6).substr(49), std::string(31, 'y'));
  EXPECT_EQ(cardat(s, 7), std::string(80, 'x'));
  mosaic::card_printf(s.frame.head, 8, 1, "ab");
  EXPECT_EQ(cardat(s, 8).substr(0, 4), "ab x");  // the end mark becomes a blank
  mosaic::card_printf(s.frame.head, 73, 1, "nowhere");
  mosaic::card_printf(s.frame.head, 0, 1, "nowhere");
}

// getstar with the stand-in extractor and a chosen list.
struct StarRun {
  Astrofit s;
  Finish err;
  bool failed = false;
  explicit StarRun(const std::string& list, int n = 4096, int iturn = 8, bool write = true) {
    std::string bin = fix::standin("bin");
    std::string path = std::getenv("PATH");
    setenv("PATH", (fs::absolute(bin).string() + ":" + path).c_str(), 1);
    if (write) fix::write_file("chosen.cat", list);
    s.job.f1 = "frame name; rm -rf x.fit";
    s.confdir = std::string(SOURCE_DIR) + "/config";
    s.frame.n = n;
    s.frame.n2 = n;
    s.frame.iturn = iturn;
    int count = 0;
    try {
      astrofit::getstar(s, s.ccd, count);
    } catch (const Finish& e) {
      err = e;
      failed = true;
    }
    setenv("PATH", path.c_str(), 1);
  }
};

TEST_F(InTmp, SourceListPassesAndLimits) {
  // 40 sources at magnitude 17: a second pass at limit 18 keeps them.
  std::vector<std::array<double, 3>> v;
  for (int i = 0; i < 40; ++i) v.push_back({17.0, 500.0 + i, 600});
  StarRun a(fix::catalogue_lines(v));
  EXPECT_EQ(a.s.ccd.nstar, 40);
  // The name went over as one argument, untouched by any shell.
  EXPECT_EQ(fix::read_file("sex.args"), "frame name; rm -rf x.fit\n");
  EXPECT_TRUE(fs::exists("default.sex") && fs::exists("default.param") &&
              fs::exists("default.conv"));

  // Margin 120 on a 4096 frame, NAXIS1 also bounding y; brightest first.
  StarRun b(
      fix::catalogue_lines({{12, 500, 3950}, {11, 500, 3977}, {10, 119, 500}, {9, 500, 120}}));
  ASSERT_EQ(b.s.ccd.nstar, 2);
  EXPECT_EQ(b.s.ccd.starv[0], 9);
  EXPECT_EQ(b.s.ccd.stary[1], 3950);

  // A type-4 frame of 2048 turns the list by 180 degrees.
  StarRun c(fix::catalogue_lines({{12, 100, 200}}), 2048, 4);
  ASSERT_EQ(c.s.ccd.nstar, 1);
  EXPECT_EQ(c.s.ccd.starx[0], 1949);
  EXPECT_EQ(c.s.ccd.stary[0], 1849);
}

TEST_F(InTmp, SourceListLinesOfAnyLength) {
  std::string list = "# comment\n";
  list += "  12.0 500.0 600.0 " + std::string(200, '7') + "\n";  // one source, however long
  list += "13.0 700.0 800.0\n";
  StarRun r(list);
  ASSERT_EQ(r.s.ccd.nstar, 2);
  EXPECT_EQ(r.s.ccd.starx[0], 500);
  EXPECT_EQ(r.s.ccd.starx[1], 700);
}

TEST_F(InTmp, ExtractorThatFailedOrCutItsListShort) {
  // A list cut short (a full disk) holds some sources and would pass for a
  // frame with few stars; a failed run's list is no better.
  std::vector<std::array<double, 3>> v;
  for (int i = 0; i < 30; ++i) v.push_back({12.0, 500.0 + 10 * i, 600});
  const std::string full = fix::catalogue_lines(v);
  struct Case {
    const char* what;
    std::string list;
    const char* status;
    const char* said;
  } cases[] = {
      {"ends mid-line", full.substr(0, full.size() - 7), "0", ": its test.cat ends mid-line"},
      {"ends in a blank", full.substr(0, full.size() - 1) + " ", "0", "ends mid-line"},
      {"status 1", full, "1", ": it ended with a failure status"},
      {"status 1, list cut", full.substr(0, full.size() - 7), "1", "a failure status"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fix::write_file("chosen.status", c.status);
    StarRun r(c.list);
    ASSERT_TRUE(r.failed);
    EXPECT_EQ(r.err.status, 1);
    EXPECT_EQ(
        r.err.text.rfind("astrofit: the source extractor failed on frame name; rm -rf x.fit", 0),
        0u)
        << r.err.text;
    EXPECT_NE(r.err.text.find(c.said), std::string::npos) << r.err.text;
    EXPECT_NE(r.err.text.find("file left untouched"), std::string::npos) << r.err.text;
  }
  // The whole list of a run that ended well, with its line end.
  fix::write_file("chosen.status", "0");
  StarRun r(full);
  EXPECT_FALSE(r.failed) << r.err.text;
  EXPECT_EQ(r.s.ccd.nstar, 30);
}

TEST_F(InTmp, StaleSourceListIsNeverUsed) {
  fix::write_file("test.cat", fix::catalogue_lines({{12, 500, 600}}));
  StarRun r("", 4096, 8, false);  // the extractor writes nothing
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.err.status, 1);
  EXPECT_NE(r.err.text.find("left no test.cat"), std::string::npos);
  EXPECT_FALSE(fs::exists("test.cat"));
}

TEST_F(InTmp, TwentyNineThousandSourcesOnThreePasses) {
  std::string list;
  char b[64];
  for (int i = 0; i < 29500; ++i) {
    std::snprintf(b, sizeof b, "%.1f %d %d\n", i < 29200 ? 13.5 : 15.5, 200 + i % 3000,
                  300 + i / 3000);
    list += b;
  }
  StarRun r(list);
  EXPECT_EQ(r.s.ccd.nstar, 29000);
}

TEST(SourceList, EqualMagnitudesInExchangeOrderAtTheCut) {
  // 29500 sources of few magnitudes: the third pass keeps the first 29000,
  // which end as the literal exchange leaves them.
  std::mt19937 rng(20);
  std::vector<astrofit::Source> src;
  for (int i = 0; i < 29500; ++i)
    src.push_back({12.0 + 0.1 * (rng() % 15), 200.0 + i % 3000, 300.0 + i / 3000});
  Astrofit s;
  s.frame.n = s.frame.n2 = 4096;
  s.frame.iturn = 8;
  astrofit::take_sources(s, s.ccd, src);
  ASSERT_EQ(s.ccd.nstar, 29000);
  std::vector<astrofit::Source> ref(src.begin(), src.begin() + 29000);
  // Through a plain pointer: this test code is unoptimised, and the 420 million steps of the
  // exchange through vector calls took most of this test's time under the sanitizers.
  astrofit::Source* r = ref.data();
  for (size_t i = 0; i + 1 < ref.size(); ++i)
    for (size_t k = i + 1; k < ref.size(); ++k)
      if (r[i].v > r[k].v) std::swap(r[i], r[k]);
  for (int i = 0; i < 29000; ++i) {
    ASSERT_EQ(s.ccd.starx[i], ref[i].x) << i;
    ASSERT_EQ(s.ccd.stary[i], ref[i].y) << i;
    ASSERT_EQ(s.ccd.starv[i], ref[i].v) << i;
  }
}

TEST(Pairing, GridEqualsScanWithTies) {
  std::mt19937 rng(3);
  for (int round = 0; round < 20; ++round) {
    int nc = 1 + rng() % 3000, nk = 1 + rng() % 3000;
    double radius = round % 2 ? 5.0 : 15.0;
    std::uniform_int_distribution<int> ui(0, 400);  // integer positions make exact ties
    std::vector<double> x(nc), y(nc), wa(nk), wd(nk);
    for (int i = 0; i < nc; ++i) {
      x[i] = ui(rng) * (round % 3 == 0 ? 1.0 : 10.0);
      y[i] = ui(rng) * (round % 3 == 0 ? 1.0 : 10.0);
    }
    for (int p = 0; p < nk; ++p) {
      wa[p] = ui(rng) * (round % 3 == 0 ? 1.0 : 10.0) + (p % 4 == 0 ? 0.5 : 0.0);
      wd[p] = ui(rng) * (round % 3 == 0 ? 1.0 : 10.0);
    }
    wa[0] = NAN;
    if (nk > 1) wd[1] = 1e300;
    std::vector<int> a, b;
    astrofit::pair_scan(x.data(), y.data(), nc, wa.data(), wd.data(), nk, radius, a);
    astrofit::pair_grid(x.data(), y.data(), nc, wa.data(), wd.data(), nk, radius, b);
    ASSERT_EQ(a, b) << "round " << round;
  }
  // Exactly on the radius is no pair; the first of two equal distances wins.
  double x[] = {10, 0, 20}, y[] = {0, 0, 0}, wa[] = {10, 5}, wd[] = {5, 0};
  std::vector<int> p;
  astrofit::pair_grid(x, y, 3, wa, wd, 2, 5.0, p);
  EXPECT_EQ(p, (std::vector<int>{-1, -1}));
  astrofit::pair_grid(x, y, 3, wa, wd, 2, 5.5, p);
  EXPECT_EQ(p, (std::vector<int>{0, 0}));
}

TEST(Median, OddEvenAndEmpty) {
  double a[] = {3, 1, 2}, b[] = {4, 1, 3, 2};
  EXPECT_EQ(astrofit::xmedian(a, 3), 2);
  EXPECT_EQ(astrofit::xmedian(b, 4), 2.5);
  EXPECT_EQ(astrofit::xmedian(nullptr, 0), 0);
}

// Constants that cannot be inverted (what a singular fit leaves) are no
// solution and move nothing; stars on one line never bring NaN into the fit.
TEST(Fit, SingularConstantsAreNoSolution) {
  Astrofit s;
  s.frame.n = 4096;
  s.frame.n2 = 4032;
  s.frame.iturn = 8;
  s.job.pgmark = Mode::no_plot;
  s.fit.a8 = fix::mosaic_plate(5.5, 30);
  for (int i = 0; i < 12; ++i) {
    double ra, dec;
    fix::sky_of(s.fit.a8, 1024, 512 + 256 * i, ra, dec);
    s.ccd.starx.push_back(1024);
    s.ccd.stary.push_back(512 + 256 * i);
    s.ccd.starv.push_back(10 + i);
    s.catalog.aa.push_back(ra);
    s.catalog.dd.push_back(dec);
  }
  s.ccd.nstar = s.catalog.nstarmap = 12;
  s.fit.rms = 15;
  testing::internal::CaptureStdout();
  astrofit::kgsc(s, s.fit, 30);
  for (double v : s.fit.a8) EXPECT_TRUE(std::isfinite(v));

  s.fit.a8[0] = s.fit.a8[1] = s.fit.a8[2] = s.fit.a8[3] = 0;
  auto zero = s.fit.a8;
  s.fit.rms = 15;
  EXPECT_EQ(astrofit::kgsc(s, s.fit, 30), 0);
  EXPECT_EQ(s.fit.a8, zero);
  astrofit::shift_c(s, s.fit);
  EXPECT_EQ(s.fit.a8, zero);
  testing::internal::GetCapturedStdout();
}

TEST(Fit, OutlierBeyondTheThresholdIsRejected) {
  // 200 exact stars and one off by r arcsec in declination at the frame centre (where the fit
  // moves least towards it): rejected beyond 1 arcsec, or beyond 5 in the second build.
  struct Case {
    bool second;
    double r;
    bool kept;
  } cases[] = {{false, 1.0, true}, {false, 1.8, false}, {true, 4.9, true}, {true, 5.1, false}};
  for (const Case& c : cases) {
    Astrofit s;
    if (c.second) s.build = astrofit::second_build();
    s.frame.n = 4096;
    s.frame.n2 = 4032;
    s.frame.iturn = 8;
    s.job.pgmark = Mode::no_plot;
    s.fit.a8 = fix::mosaic_plate(5.5, 30);
    auto truth = s.fit.a8;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(200, 3800);
    const int nexact = 200;
    for (int i = 0; i <= nexact; ++i) {
      double x = i < nexact ? u(rng) : 2048, y = i < nexact ? u(rng) : 2016, ra, dec;
      fix::sky_of(truth, x, y, ra, dec);
      s.ccd.starx.push_back(x);
      s.ccd.stary.push_back(y);
      s.ccd.starv.push_back(10 + 0.01 * i);
      s.catalog.aa.push_back(ra);
      s.catalog.dd.push_back(dec + (i == nexact ? c.r / 3600 : 0));
    }
    s.ccd.nstar = s.catalog.nstarmap = nexact + 1;
    s.fit.rms = 20;  // pixels: the outlier pairs as well
    testing::internal::CaptureStdout();
    int m = astrofit::kgsc(s, s.fit, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(m, c.kept ? nexact + 1 : nexact) << c.r;
  }
}

TEST(Fit, BoundedResidualsRejectAsEveryResidualDoes) {
  // Crowded fields: many wrong pairs of all sizes, equal residuals, near 0 h and far north. The
  // fit that works out only the stars that may be the worst ends exactly as the one that works
  // out every residual in every pass: same stars rejected in the same order, same constants.
  struct Case {
    double ra, dec;
    int n, wrong;
    bool second;
  } cases[] = {{5.5, 30, 3000, 600, false},
               {0.001, -20, 2000, 900, false},
               {12, 75, 1500, 300, true},
               {23.999, 60, 400, 399, false}};
  int round = 0;
  for (const Case& c : cases) {
    Astrofit run[2];
    for (int e = 0; e < 2; ++e) {
      Astrofit& s = run[e];
      if (c.second) s.build = astrofit::second_build();
      s.fit.every_residual = e == 1;
      s.frame.n = 4096;
      s.frame.n2 = 4032;
      s.frame.iturn = 8;
      s.job.pgmark = Mode::no_plot;
      s.fit.a8 = fix::mosaic_plate(c.ra, c.dec);
      auto truth = s.fit.a8;
      std::mt19937 rng(40 + round);
      std::uniform_real_distribution<double> u(200, 3800), off(-4, 4);
      for (int i = 0; i < c.n; ++i) {
        double x = u(rng), y = u(rng), ra, dec;
        fix::sky_of(truth, x, y, ra, dec);
        s.ccd.starx.push_back(x);
        s.ccd.stary.push_back(y);
        s.ccd.starv.push_back(10 + 0.001 * i);
        // a wrong pair: a few pixels off, some of them by the same amount
        double dx = i < c.wrong ? (i % 7 ? off(rng) : 2.5) : 0, dy = i < c.wrong ? off(rng) : 0;
        fix::sky_of(truth, x + dx, y + dy, ra, dec);
        s.catalog.aa.push_back(ra);
        s.catalog.dd.push_back(dec);
      }
      s.ccd.nstar = s.catalog.nstarmap = c.n;
      s.fit.rms = 6;
      testing::internal::CaptureStdout();
      s.fit.match = astrofit::kgsc(s, s.fit, 0);
      testing::internal::GetCapturedStdout();
    }
    const Astrofit &a = run[0], &b = run[1];
    ASSERT_GT(b.fit.match, 0) << round;
    EXPECT_EQ(a.fit.match, b.fit.match) << round;
    EXPECT_EQ(a.fit.a8, b.fit.a8) << round;
    EXPECT_EQ(a.fit.rms, b.fit.rms) << round;
    EXPECT_TRUE(std::equal(a.fit.xyw.begin(), a.fit.xyw.begin() + a.fit.nfit, b.fit.xyw.begin()))
        << round;
    EXPECT_TRUE(std::equal(a.fit.zz.begin(), a.fit.zz.begin() + a.fit.match, b.fit.zz.begin()))
        << round;
    ++round;
  }
}

TEST(ShiftFile, TwoNumbersOrNone) {
  struct Case {
    const char* text;
    bool ok;
    double ra, de;
  } cases[] = {{" -12.7   0.4\n", true, -12.7, 0.4},
               {" -12.7-0.4\n", true, -12.7, -0.4},
               {"  5.0 3.0", true, 5.0, 3.0},
               {"12.5\n", false, 0, 0},
               {"abc def\n", false, 0, 0},
               {"", false, 0, 0},
               {"nan 1\n", false, 0, 0},
               {"999.9 -999.9\n", true, 999.9, -999.9},
               {"1e300 0\n", false, 0, 0},
               {"0 -1000\n", false, 0, 0}};
  fs::path dir = fs::temp_directory_path() / ("astrofit_shift_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path old = fs::current_path();
  fs::current_path(dir);
  double ra, de;
  EXPECT_FALSE(astrofit::read_shift(ra, de));  // no file
  for (auto& c : cases) {
    fix::write_file("shift.tav", c.text);
    ra = de = 99;
    EXPECT_EQ(astrofit::read_shift(ra, de), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(ra, c.ra);
      EXPECT_EQ(de, c.de);
    }
  }
  EXPECT_TRUE(astrofit::write_shift(-2.46, 0.333));
  EXPECT_EQ(fix::read_file("shift.tav"), "  -2.5   0.3\n");
  // Nothing but the file itself is left (no temporary).
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
  fs::current_path(old);
  fs::remove_all(dir);
}

// Four-box sky on a mosaic frame: box peaks of halved pixels, one box dead.
TEST(Sky, FourBoxesAndADeadOne) {
  for (bool dead : {false, true}) {
    Astrofit s;
    s.frame.n = 4096;
    s.frame.n2 = 4032;
    s.frame.iturn = 8;
    s.frame.map.assign((size_t)s.frame.n * s.frame.n2, 0);
    float level[4] = {2000, 2004, 1996, dead ? 0.0f : 2000};
    for (int r = 0; r < s.frame.n2; ++r)
      for (int c = 0; c < s.frame.n; ++c) {
        int q = (r >= s.frame.n / 2) * 2 + (c >= s.frame.n / 2);
        s.frame.map[(size_t)r * s.frame.n + c] = level[q] + ((r * 7 + c * 3) % 5) - 2.0f;
      }
    testing::internal::CaptureStdout();
    astrofit::sky_seeing(s, s.frame);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NEAR(s.frame.sky, dead ? 2000 : 2000, 3) << out;
    EXPECT_EQ(out.substr(0, 4), "sky:");
  }
  // A SKYADU value on entry stays.
  Astrofit t;
  t.frame.n = t.frame.n2 = 64;
  t.frame.sky = 1234.5;
  t.frame.map.assign(64 * 64, 5);
  testing::internal::CaptureStdout();
  astrofit::sky_seeing(t, t.frame);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "sky: 1234.50  seeing:  0.00   ");
}

// A Gaussian star field of known width gives the seeing back.
TEST(Sky, SeeingOfGaussianStars) {
  fix::Frame f;
  f.fwhm = 6.0;
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(200, 3800);
  Astrofit s;
  for (int i = 0; i < 60; ++i) {
    double x = u(rng), y = u(rng);
    f.stars.push_back({x, y, 2e5});
    s.ccd.starx.push_back(x);
    s.ccd.stary.push_back(y);
  }
  s.ccd.nstar = 60;
  s.frame.n = f.n;
  s.frame.n2 = f.n2;
  s.frame.iturn = 8;
  s.frame.sky = 1000;
  auto image = f.image();
  s.frame.map.assign(image.begin(), image.end());
  testing::internal::CaptureStdout();
  astrofit::sky_seeing(s, s.frame);
  testing::internal::GetCapturedStdout();
  EXPECT_NEAR(s.frame.seeing, 6.0 * 0.45, 0.15 * 6.0 * 0.45);
}

}  // namespace

namespace {

// Seeing of one star whose profile steps are ring levels about (32, 32).
double ring_seeing(double sky, float background, const float* ring, int rings) {
  Astrofit s;
  s.frame.n = s.frame.n2 = 64;
  s.frame.iturn = 8;
  s.frame.sky = sky;
  s.frame.map.assign(64 * 64, background);
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c) {
      int d = std::max(std::abs(c - 32), std::abs(r - 32));
      if (d < rings) s.frame.map[(size_t)r * 64 + c] = ring[d];
    }
  s.ccd.starx = {32};
  s.ccd.stary = {32};
  s.ccd.nstar = 1;
  testing::internal::CaptureStdout();
  astrofit::sky_seeing(s, s.frame);
  testing::internal::GetCapturedStdout();
  return s.frame.seeing;
}

}  // namespace

// Each profile slot is the single-precision sum of pixel minus the sky taken
// in double: five pixels of 1000 + (1638 + m) / 16384 ADU over a sky of 1000.1
// sum to just below the level L with 5 m = 16384 L + (0 or 1), so the slot
// holds L - 1, as a plain profile of L - 1 ADU per column does.
TEST(Sky, ProfileSlotsSubtractTheSkyInDouble) {
  const int level[] = {11, 11, 11, 10, 6, 5, 1};
  const int rings = 7;
  float near[rings], plain[rings];
  for (int d = 0; d < rings; ++d) {
    int m = (16384 * level[d] + 4) / 5;
    near[d] = (float)(1000 + (1638 + m) / 16384.0);
    plain[d] = (float)(1000 + (level[d] - 1 + 0.5) / 5);
  }
  float skyf = 1000.1f;
  double got = ring_seeing(1000.1, skyf, near, rings);
  double want = ring_seeing(1000, 1000.1f, plain, rings);
  EXPECT_GT(want, 0);
  EXPECT_EQ(got, want);
}
