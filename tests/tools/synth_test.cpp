// Generator tests: catalogue round trip, header layout, placement and the plate model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "synth.h"
#include "util.h"

using namespace synth;
namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path p;
  TempDir() {
    char t[] = "/tmp/synthtest.XXXXXX";
    p = mkdtemp(t);
  }
  ~TempDir() { fs::remove_all(p); }
};

std::string slurp(const fs::path& p) {
  std::string d, e;
  EXPECT_TRUE(read_file(p.string(), d, e)) << e;
  return d;
}

double sep_deg(double ra1, double de1, double ra2, double de2) {
  double c = std::sin(de1 * CY) * std::sin(de2 * CY) +
             std::cos(de1 * CY) * std::cos(de2 * CY) * std::cos((ra1 - ra2) * CX);
  return std::acos(std::clamp(c, -1.0, 1.0)) / CY;
}

// Reads a window the way the calibration does: the index gives the first record of the window's
// 0.1-hour bin, the zone file's order ends the reading.
std::vector<Star> window(const fs::path& dir, double lo_h, double hi_h, double dlo, double dhi) {
  std::string idx = slurp(dir / "starmapindex2.unf");
  std::vector<Star> out;
  for (int z = zone_of(dlo); z <= zone_of(dhi); ++z) {
    char name[8];
    std::snprintf(name, sizeof name, "u%03d", z);
    std::string d = slurp(dir / name);
    int k = int(10 * lo_h) - 1;
    int32_t first = 0;
    if (k >= 0) std::memcpy(&first, &idx[(size_t(k) * 360 + size_t(z - 1)) * 4], 4);
    for (size_t i = size_t(first) * 14; i < d.size(); i += 14) {
      Star s = from_record(unpack_record(reinterpret_cast<const unsigned char*>(&d[i])));
      if (s.ra_h > hi_h) break;
      if (s.ra_h < lo_h || s.dec_deg < dlo || s.dec_deg > dhi) continue;
      out.push_back(s);
    }
  }
  return out;
}

}  // namespace

TEST(SynthCatalog, RoundTripFindsTheStarsOfTheRegion) {
  TempDir t;
  std::vector<Field> fields = {{5.5, 30, 0.4}, {0.02, 20, 0.4}};
  std::string err;
  ASSERT_TRUE(write_catalog(t.p.string(), fields, 7, true, err)) << err;
  std::vector<Star> made = make_stars(fields, 7, true);
  ASSERT_GT(made.size(), 10000u);

  // Every zone file exists, holds whole records in right-ascension order, each in its zone.
  size_t total = 0, nonempty = 0;
  std::string idx = slurp(t.p / "starmapindex2.unf");
  ASSERT_EQ(idx.size(), 86400u * 4);
  for (int z = 1; z <= 360; ++z) {
    char name[8];
    std::snprintf(name, sizeof name, "u%03d", z);
    ASSERT_TRUE(fs::exists(t.p / name)) << name;
    std::string d = slurp(t.p / name);
    ASSERT_EQ(d.size() % 14, 0u);
    size_t n = d.size() / 14;
    total += n;
    nonempty += n > 0;
    int32_t prev = -1;
    for (size_t i = 0; i < n; ++i) {
      ZoneRecord r = unpack_record(reinterpret_cast<const unsigned char*>(&d[i * 14]));
      EXPECT_LE(prev, r.ra_mas);
      prev = r.ra_mas;
      EXPECT_EQ(zone_of(from_record(r).dec_deg), z);
      double dec = (r.spd_mas - 324000000.0) / 3600000;
      EXPECT_GE(dec, -90 + (z - 1) / 2.0);
      EXPECT_LE(dec, -90 + z / 2.0);
    }
    // Index: entry (b, z) counts the records below (b + 1) x 0.1 h.
    for (int b = 0; b < 240; ++b) {
      int32_t e;
      std::memcpy(&e, &idx[(size_t(b) * 360 + size_t(z - 1)) * 4], 4);
      size_t below = 0;
      while (below < n) {
        ZoneRecord r = unpack_record(reinterpret_cast<const unsigned char*>(&d[below * 14]));
        if (r.ra_mas >= int64_t(b + 1) * 5400000) break;
        ++below;
      }
      ASSERT_EQ(size_t(e), below) << "zone " << z << " bin " << b;
    }
  }
  EXPECT_EQ(total, made.size());
  EXPECT_LT(nonempty, 10u);

  // A window of each field, read through the index, finds exactly the stars made there.
  struct Win {
    double lo, hi, dlo, dhi;
  };
  for (Win w :
       {Win{5.45, 5.55, 29.8, 30.2}, Win{23.99, 24.0, 19.8, 20.2}, Win{0.0, 0.05, 19.8, 20.2}}) {
    std::vector<Star> got = window(t.p, w.lo, w.hi, w.dlo, w.dhi);
    size_t want = 0;
    for (const Star& s : made) {
      Star r = from_record(to_record(s));
      want += r.ra_h >= w.lo && r.ra_h <= w.hi && r.dec_deg >= w.dlo && r.dec_deg <= w.dhi;
    }
    EXPECT_GT(want, 50u);
    EXPECT_EQ(got.size(), want) << w.lo;
  }

  // Stars lie in their fields; magnitudes span 10 to 18 with more faint stars; proper motions set.
  int bright = 0, faint = 0, moving = 0;
  for (const Star& s : made) {
    double d = std::min(sep_deg(s.ra_h, s.dec_deg, 5.5, 30), sep_deg(s.ra_h, s.dec_deg, 0.02, 20));
    ASSERT_LE(d, 0.4 + 1e-9);
    ASSERT_GE(s.mag, 10);
    ASSERT_LE(s.mag, 18);
    bright += s.mag < 14;
    faint += s.mag >= 14;
    moving += s.pm_ra != 0 || s.pm_dec != 0;
  }
  EXPECT_GT(faint, 5 * bright);
  EXPECT_GT(moving, int(made.size()) / 2);

  // Reddening map: 20 mmag in the bands, q = 1602 in the caps.
  std::string red = slurp(t.p / "burstein.red");
  ASSERT_EQ(red.size(), REDDEN_BYTES);
  int32_t v;
  std::memcpy(&v, &red[451200 + 87 * 4800 + 1199 * 4], 4);
  EXPECT_EQ(v, 20);
  std::memcpy(&v, &red[1071240 + 100 * 804 + 100 * 4], 4);
  EXPECT_EQ(v, 1602);
  EXPECT_EQ(int(0.5 + 1000 * (1602 * 0.357f / 10000 - 0.0372f)), 20);

  std::string truth = slurp(t.p / "sky.truth");
  EXPECT_NE(truth.find("stars = " + std::to_string(made.size()) + "\n"), std::string::npos);
  EXPECT_NE(truth.find("extinction = 0.085\n"), std::string::npos);
}

TEST(SynthCatalog, SameSeedSameSkyOtherSeedOtherSky) {
  std::vector<Field> f = {{12, -40, 0.2}};
  auto a = make_stars(f, 3, false), b = make_stars(f, 3, false), c = make_stars(f, 4, false);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(Star)), 0);
  EXPECT_NE(a[0].ra_h, c[0].ra_h);
}

TEST(SynthCatalog, FieldMotionIsSharedAndAddsToTheGaussianOne) {
  std::vector<Field> f = {{0, 90, 0.2, 40, -80}};
  auto a = make_stars(f, 3, false), b = make_stars(f, 3, true);
  ASSERT_EQ(a.size(), b.size());
  double mr = 0, md = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].pm_ra, 400);
    ASSERT_EQ(a[i].pm_dec, -800);
    mr += b[i].pm_ra;
    md += b[i].pm_dec;
  }
  EXPECT_NEAR(mr / b.size(), 400, 10);
  EXPECT_NEAR(md / b.size(), -800, 10);
  EXPECT_GT(a[0].dec_deg, 89.8);
}

TEST(SynthCatalog, RecordLayoutIsHostOrderFourteenBytes) {
  // Zone 181's first star at 0 h, declination 0.
  Star s{0, 0, 12.345, -7, 9};
  unsigned char b[14];
  pack_record(to_record(s), b);
  int32_t ra, spd;
  int16_t mag, pr, pd;
  std::memcpy(&ra, b, 4), std::memcpy(&spd, b + 4, 4), std::memcpy(&mag, b + 8, 2);
  std::memcpy(&pr, b + 10, 2), std::memcpy(&pd, b + 12, 2);
  EXPECT_EQ(ra, 0);
  EXPECT_EQ(spd, 324000000);
  EXPECT_EQ(mag, 12345);
  EXPECT_EQ(pr, -7);
  EXPECT_EQ(pd, 9);
  EXPECT_EQ(zone_of(0), 181);
  EXPECT_EQ(zone_of(-90), 1);
  EXPECT_EQ(zone_of(90), 360);
  EXPECT_EQ(to_record(Star{23.9999999999, 0, 10, 0, 0}).ra_mas, 0);  // wraps, never 24 h
}

TEST(SynthFrame, PlacementAndMoveCoverTheCcdOnce) {
  for (int k = 1; k <= 4; ++k) {
    std::vector<char> seen(size_t(CCD_ROWS) * CCD_COLS, 0);
    for (int m = 1; m <= 4; ++m)
      for (int r = 0; r < AMP_ROWS; ++r)
        for (int s = 0; s < AMP_COLS; ++s) {
          int R, C;
          place(k, m, r, s, R, C);
          int F = move_column(C);
          ASSERT_TRUE(R >= 0 && R < CCD_ROWS && F >= 0 && F < CCD_COLS);
          ASSERT_EQ(seen[size_t(R) * CCD_COLS + size_t(F)]++, 0);
          // Overscan columns end at the right edge, data columns before them.
          ASSERT_EQ(s >= AMP_DATA, F >= CCD_DATA);
        }
  }
  int R, C;
  place(1, 4, 0, 0, R, C);  // CCD 1 starts with amplifier 4's first value
  EXPECT_EQ(R, 0);
  EXPECT_EQ(move_column(C), 0);
  place(1, 1, 0, 2016, R, C);  // and ends with amplifier 1's first overscan value
  EXPECT_EQ(R, 4095);
  EXPECT_EQ(move_column(C), 4071);
  place(3, 1, 0, 0, R, C);
  EXPECT_EQ(R * 10000 + move_column(C), 0);
}

TEST(SynthFrame, PlateCentresFollowTheMosaicOffsets) {
  double ra = 5.5, dec = 30;
  double sum_ra = 0, sum_dec = 0;
  for (int k : {2, 3}) {
    Plate p = true_plate(k, ra, dec);
    sum_ra += p.a[6] / CX;
    sum_dec += p.a[7] / CY;
    // Pixel (2048, 2016) is the tangent point; the scale is near 0.452 arcsec per pixel.
    EXPECT_NEAR(p.a[0] * 2048 + p.a[2] * 2016 + p.a[4], 0, 1e-15);
    EXPECT_NEAR(p.a[1] * 2048 + p.a[3] * 2016 + p.a[5], 0, 1e-15);
    EXPECT_NEAR(std::hypot(p.a[0], p.a[1]) / CY * 3600, 0.4523, 0.001);
    // Round trip through the projection.
    double x, y, r2, d2;
    sky_to_pixel(p, ra + 0.01, dec + 0.1, x, y);
    astand(p.a[6], p.a[7], p.a[0] * x + p.a[2] * y + p.a[4], p.a[1] * x + p.a[3] * y + p.a[5], r2,
           d2);
    EXPECT_NEAR(r2 / CX, ra + 0.01, 1e-10);
    EXPECT_NEAR(d2 / CY, dec + 0.1, 1e-9);
  }
  // The diagonal pair averages to the true pointing.
  EXPECT_NEAR(sum_ra / 2, ra, 1e-9);
  EXPECT_NEAR(sum_dec / 2, dec, 1e-9);
  Plate p1 = true_plate(1, ra, dec);
  EXPECT_NEAR(p1.a[6] / CX - ra, (0.018557 + 0.0003694444444444445) / std::cos(dec * CY), 1e-6);
  EXPECT_NEAR(p1.a[7] / CY - dec, 0.26568899 - 0.0075, 1e-6);
  // East is to the left: a star east of the centre has a smaller x.
  double x, y;
  sky_to_pixel(p1, p1.a[6] / CX + 0.001, p1.a[7] / CY, x, y);
  EXPECT_LT(x, 2048);
}

TEST(SynthFrame, CcdCarriedPastThePoleIsSeenFromTheOtherSide) {
  // At +89.9 CCD 3's offset ends 0.166 degrees beyond the pole (and CCD 2's at -89.9): the
  // truth names the point from the other side, and every star keeps its pixel.
  for (auto [k, dec] : {std::pair{3, 89.9}, std::pair{2, -89.9}}) {
    Plate p = true_plate(k, 0.2, dec);
    EXPECT_LE(std::fabs(p.a[7] / CY), 90) << dec;
    EXPECT_NEAR(std::fabs(p.a[7] / CY), 89.834, 0.001) << dec;
    // The same plate written from this side: beyond the pole, north and east turned.
    Plate q = p;
    q.a[6] -= PI;
    q.a[7] = std::copysign(PI, p.a[7]) - p.a[7];
    for (int i = 0; i < 6; ++i) q.a[size_t(i)] = -p.a[size_t(i)];
    for (double r : {0.0, 6.0, 12.3, 18.0}) {
      double star_dec = std::copysign(89.7, dec), x1, y1, x2, y2;
      sky_to_pixel(p, r, star_dec, x1, y1);
      sky_to_pixel(q, r, star_dec, x2, y2);
      EXPECT_NEAR(x1, x2, 1e-6) << dec << " " << r;
      EXPECT_NEAR(y1, y2, 1e-6) << dec << " " << r;
    }
  }
}

TEST(SynthCatalog, StarsAreCarriedToTheDateOfTheFrame) {
  EXPECT_DOUBLE_EQ(julian_epoch("2000-01-01T12:00:00"), 2000.0);
  EXPECT_NEAR(julian_epoch("2025-01-01T12:00:00"), 2025.0021, 1e-4);
  // 40 and -80 mas a year over 25 years, at +45 and at +89.9 (where the RA hours run fast).
  for (double dec : {45.0, 89.9}) {
    std::vector<Star> s = {{12, dec, 14, 400, -800}, {12, dec, 14, 0, 0}};
    carry(s, 25);
    double east = (s[0].ra_h - 12) * 15 * 3600 * std::cos(dec * CY);
    EXPECT_NEAR(east, 1.0, 0.01) << dec;
    EXPECT_NEAR((s[0].dec_deg - dec) * 3600, -2.0, 0.01) << dec;
    EXPECT_NEAR(sep_deg(12, dec, s[0].ra_h, s[0].dec_deg) * 3600, std::sqrt(5.0), 1e-4);
    EXPECT_EQ(s[1].ra_h, 12);  // a star without motion stays exactly where it was
    EXPECT_EQ(s[1].dec_deg, dec);
  }
}

namespace {
FrameOptions opts(const char* variant = "") {
  FrameOptions o;
  o.ra_h = 5.5;
  o.dec_deg = -0.5;
  o.err_ra_sec = 10;
  o.err_dec_arcsec = -20;
  o.variant = variant;
  return o;
}
std::string col(const std::string& card, int from, int to) {
  return card.substr(size_t(from - 1), size_t(to - from + 1));
}
int find(const Cards& c, const char* key, size_t n = 108) {
  for (size_t i = 0; i < std::min(n, c.size()); ++i)
    if (c[i].compare(0, 8, key) == 0) return int(i);
  return -1;
}
}  // namespace

TEST(SynthHeader, PrimaryCarriesTheCardsAtTheirColumns) {
  std::string hra, hdec;
  Cards c = primary_header(opts(), "d5534.0045.fits", hra, hdec);
  ASSERT_EQ(c.size(), 108u);
  for (const auto& card : c) ASSERT_EQ(card.size(), 80u);
  EXPECT_EQ(std::atoi(c[2].c_str() + 28), 0);  // NAXIS from column 29
  int i = find(c, "CCDBIN1 ");
  ASSERT_GE(i, 0);
  EXPECT_EQ(std::atoi(c[size_t(i)].c_str() + 20), 1);
  ASSERT_GE(find(c, "END     "), 0);
  EXPECT_EQ(hra, "05:30:10.00");
  EXPECT_EQ(hdec, "-00:30:20.0");
  i = find(c, "RA      ");
  EXPECT_EQ(col(c[size_t(i)], 12, 23), "05:30:10.00'");
  EXPECT_EQ(col(c[size_t(i) + 1], 1, 8), "DEC     ");
  EXPECT_EQ(col(c[size_t(i) + 1], 12, 23), "-00:30:20.0'");
  i = find(c, "DATE-OBS");
  EXPECT_EQ(col(c[size_t(i)], 11, 30), "'2010-12-03'        ");
  i = find(c, "TIME-OBS");
  EXPECT_EQ(col(c[size_t(i)], 11, 30), "'08:00:00.0'        ");
  i = find(c, "EXPTIME ");
  EXPECT_EQ(std::atof(c[size_t(i)].c_str() + 19), 60.0);
  i = find(c, "EPOCH   ");
  EXPECT_EQ(std::atof(c[size_t(i)].c_str() + 12), 2000.0);
  i = find(c, "INSTRUME");
  EXPECT_EQ(col(c[size_t(i)], 12, 20).find_first_of("45678"), std::string::npos);
  for (const char* k :
       {"HA      ", "FILTER  ", "FOCUSVAL", "OBJECT  ", "RDNOISE ", "GAIN    ", "FILENAME",
        "OBSERVER", "OPERATOR", "SITEELEV", "SITELAT ", "SITELONG", "CAMTEMP ", "READ_SPD",
        "TEMPS1  ", "WEATHER0", "WEATHER1", "WEATHER2", "WEATHER3", "WEATHER4", "WEATHER5",
        "RDNOIS9 ", "RDNOIS16", "GAIN9   ", "GAIN16  ", "RA-OBS  ", "DEC-OBS "})
    EXPECT_GE(find(c, k), 0) << k;
  EXPECT_EQ(find(c, "DEC-OBS "), find(c, "RA-OBS  ") + 1);
  // END lies in the header's last block, so FITS readers find the data where the camera puts it.
  EXPECT_GE(find(c, "END     "), 72);
  for (int k = 1; k <= 4; ++k)
    for (int m = 1; m <= 4; ++m) {
      Cards e = extension_header(k, m);
      ASSERT_EQ(e.size(), 72u);
      EXPECT_GE(find(e, "END     ", 72), 36);
      EXPECT_EQ(col(e[24], 1, 21),
                "AMPNAME = 'ccd" + std::to_string(k) + " amp" + std::to_string(m) + "'");
    }
}

TEST(SynthHeader, Variants) {
  std::string hra, hdec;
  struct Case {
    const char* variant;
    size_t cards;
    const char* key;
    int column;
    int value;
  };
  for (Case k : {Case{"binned", 108, "CCDBIN1 ", 21, 2}, Case{"naxis", 108, "NAXIS   ", 29, 2},
                 Case{"end4", 144, "CCDBIN1 ", 21, 1}}) {
    Cards c = primary_header(opts(k.variant), "d5534.0045.fits", hra, hdec);
    ASSERT_EQ(c.size(), k.cards) << k.variant;
    EXPECT_EQ(std::atoi(c[size_t(find(c, k.key))].c_str() + k.column - 1), k.value) << k.variant;
    EXPECT_EQ(find(c, "END     ", 108) < 0, k.cards == 144) << k.variant;
    EXPECT_GE(find(c, "END     ", 144), 0);
  }
  FrameOptions o = opts();
  o.cards = 144;
  EXPECT_EQ(primary_header(o, "x.fits", hra, hdec).size(), 144u);
  Cards c = primary_header(opts("olddate"), "d5534.0045.fits", hra, hdec);
  EXPECT_EQ(col(c[size_t(find(c, "DATE-OBS"))], 11, 20), "'03/12/10'");
}

TEST(SynthHeader, CcdFileCards) {
  std::string hra, hdec;
  Cards p = primary_header(opts(), "d5534.0045.fits", hra, hdec);
  Cards c = ccd_header(p, 2);
  ASSERT_EQ(c.size(), p.size());
  EXPECT_EQ(c[3], "NAXIS1  =                 4072 / 4032+20*2" + std::string(38, ' '));
  EXPECT_EQ(col(c[7], 1, 32), "CCD_NO: =                    2 /");
  EXPECT_EQ(col(c[0], 1, 32), "SIMPLE  =                    T /");
  EXPECT_EQ(col(c[5], 1, 32), "BZERO   =                32768 /");
  for (size_t i = 8; i < p.size(); ++i) EXPECT_EQ(c[i], p[i]);
}

TEST(SynthHeader, ReducedHeaderLayout) {
  std::string hra, hdec;
  Cards p = primary_header(opts(), "d5534.0045.fits", hra, hdec);
  Cards r = reduced_header(ccd_header(p, 3), 5534, 1234.5);
  ASSERT_EQ(r.size(), 72u);
  std::string all;
  for (auto& c : r) all += c;
  EXPECT_EQ(all.size(), 5760u);
  EXPECT_EQ(all.find('\0'), std::string::npos);
  EXPECT_EQ(col(r[1], 1, 32), "BITPIX  =                  -32 /");
  EXPECT_EQ(col(r[5], 1, 23), "RA-OBS  = '05:30:10.00'");
  EXPECT_EQ(col(r[6], 1, 23), "DEC-OBS = '-00:30:20.0'");
  EXPECT_EQ(r[7][29], '3');
  EXPECT_EQ(col(r[19], 1, 8), "RDNOISE ");
  EXPECT_EQ(col(r[19], 13, 30), "9.3  9.0  9.4  9.5");
  EXPECT_EQ(col(r[19], 32, 63), "/ Read noise (e-) for amp  9--12");
  EXPECT_EQ(col(r[30], 12, 44), "11.3  9.0 17.4 11.5 / IDL results");
  EXPECT_EQ(col(r[32], 1, 32), "SKYADU  =              1234.50 /");
  EXPECT_EQ(std::atof(r[32].c_str() + 12), 1234.5);
  EXPECT_EQ(col(r[71], 1, 8), "END     ");
  for (int i = 33; i < 71; ++i) EXPECT_EQ(r[size_t(i)], std::string(80, ' '));
  Cards late = reduced_header(ccd_header(p, 3), 5824, 0);
  EXPECT_EQ(col(late[30], 12, 44), "10.8  9.3 10.2  9.3 / IDL results");
  EXPECT_EQ(night_number("dir/e5534.0045_2.fit"), 5534);
  EXPECT_EQ(night_number("focus.0067_1.fit"), 0);
}

namespace {

// Zone file name of the u-band database: the edge nearer the equator, then quarter degrees.
std::string uband_zone(int z) {
  if (z <= 100) return fmt("R%02d%c", (100 - z) / 4, 'a' + (100 - z) % 4);
  return fmt("M%02d%c", (z - 101) / 4, 'a' + (z - 101) % 4);
}

}  // namespace

// The u-band database read back record by record as its format defines it: each record's
// stored declination inside its zone, the records in ascending right ascension (a negative
// value standing for the value plus 24), and every index entry the count of records whose
// stored right ascension is below the bin's end. A dense field puts records within a float's
// rounding of the bin edges 5.0 h and 76/15 h and of the zone edges.
TEST(SynthUband, IndexAndZonesFollowTheStoredValues) {
  TempDir t;
  std::string err;
  ASSERT_TRUE(write_uband(t.p.string(), {{5.0, 30.0, 1.0}}, 2, 100000, err)) << err;
  std::string idx = slurp(t.p / "Uband_rx.225");
  ASSERT_EQ(idx.size(), 678240u);
  long total = 0;
  for (int z = 212; z <= 229; ++z) {
    std::string d = slurp(t.p / uband_zone(z));
    ASSERT_EQ(d.size() % 10, 0u);
    std::vector<double> ras;
    for (size_t i = 0; i < d.size(); i += 10) {
      float ra, dec8;
      std::memcpy(&ra, &d[i], 4);
      std::memcpy(&dec8, &d[i + 4], 4);
      double dec = 8.0 * dec8;
      EXPECT_GE(dec, -25.25 + z / 4.0) << z;
      EXPECT_LE(dec, -25.25 + (z + 1) / 4.0) << z;
      ras.push_back(ra < 0 ? ra + 24.0 : ra);
    }
    EXPECT_TRUE(std::is_sorted(ras.begin(), ras.end())) << z;
    total += long(ras.size());
    for (int k = 70; k < 80; ++k) {
      int32_t entry;
      std::memcpy(&entry, &idx[(size_t(z) * 360 + size_t(k)) * 4], 4);
      long below = std::lower_bound(ras.begin(), ras.end(), (k + 1) / 15.0) - ras.begin();
      EXPECT_EQ(entry, below) << "zone " << z << " bin " << k;
    }
  }
  EXPECT_GT(total, 300000);
}
