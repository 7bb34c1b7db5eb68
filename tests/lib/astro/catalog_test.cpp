// Catalogue window over small zone fixtures written here: the zone index, the
// window across 0 h, the pole, proper motion, order and the capacities.
#include <astro/catalog.h>
#include <astro/transforms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <vector>

namespace {

using namespace astro;
namespace fs = std::filesystem;

constexpr double mas = 3600000.0;

ZoneRecord star(double ra_h, double dec, int mag, int pmra = 0, int pmdec = 0) {
  return {static_cast<std::int32_t>(std::lround(ra_h * 15 * mas)),
          static_cast<std::int32_t>(std::lround((dec + 90) * mas)), static_cast<std::int16_t>(mag),
          static_cast<std::int16_t>(pmra), static_cast<std::int16_t>(pmdec)};
}

int zone_of(double dec) { return static_cast<int>(std::floor(2 * (dec + 90))) + 1; }

// Catalogue folder with the index computed from the zones as written.
struct Catalog {
  fs::path dir;
  std::map<int, std::vector<ZoneRecord>> zones;
  explicit Catalog(const std::string& name) {
    dir = fs::temp_directory_path() / ("astro_catalog_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Catalog() { fs::remove_all(dir); }
  void add(const ZoneRecord& r) { zones[zone_of((r.spd_mas - 90 * mas) / mas)].push_back(r); }
  std::vector<std::int32_t> write(bool index = true) {
    std::vector<std::int32_t> idx(zone_index_size, 0);
    for (auto& [z, recs] : zones) {
      std::stable_sort(recs.begin(), recs.end(), [](const ZoneRecord& a, const ZoneRecord& b) {
        return a.ra_mas < b.ra_mas;
      });
      std::ofstream f(zone_file_name(dir.string(), z), std::ios::binary);
      for (const auto& r : recs) {
        unsigned char b[zone_record_size];
        std::memcpy(b, &r.ra_mas, 4);
        std::memcpy(b + 4, &r.spd_mas, 4);
        std::memcpy(b + 8, &r.mag, 2);
        std::memcpy(b + 10, &r.pmra, 2);
        std::memcpy(b + 12, &r.pmdec, 2);
        f.write(reinterpret_cast<const char*>(b), sizeof b);
      }
      for (int bin = 0; bin < zone_ra_bins; ++bin)
        idx[bin * zone_count + z - 1] = static_cast<std::int32_t>(
            std::count_if(recs.begin(), recs.end(),
                          [&](const ZoneRecord& r) { return r.ra_mas < (bin + 1) * 5400000L; }));
    }
    if (index)
      std::ofstream(dir / "starmapindex2.unf", std::ios::binary)
          .write(reinterpret_cast<const char*>(idx.data()), idx.size() * 4);
    return idx;
  }
};

// The caller's arrays, as the program's state holds them.
struct Lists {
  std::vector<double> aa, dd;
  std::vector<std::int16_t> ee, pr2, pd2;
  std::vector<std::int32_t> uno;
  std::vector<std::int32_t> index = std::vector<std::int32_t>(zone_index_size);
  CatalogList list;
  CatWindow win;
  astro::IndexRead read = astro::IndexRead::ok;  // the last fgsc's answer
  explicit Lists(std::size_t n = 29000) : aa(n), dd(n), ee(n), pr2(n), pd2(n), uno(n) {
    list = {aa, dd, ee, pr2, pd2, uno, 0};
  }
  bool fgsc(const Catalog& c, double ra, double dec, double w, double epoch = 2000, int ccdno = 2,
            int idate = 1) {
    read = astro::fgsc(ra, dec, w, ccdno, idate, epoch, c.dir.string(), win,
                       std::span<std::int32_t, zone_index_size>(index), list);
    return read == astro::IndexRead::ok;
  }
  std::set<std::int32_t> numbers() const { return {uno.begin(), uno.begin() + list.nstarmap}; }
};

TEST(AstroCatalog, FirstRecordOfTheEquatorZone) {
  Catalog c("first");
  c.add({0, 324000000, 12000, 0, 0});
  c.write();
  Lists l;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(l.fgsc(c, 0.0, 0.1, 30));
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(l.list.nstarmap, 1);
  EXPECT_EQ(l.aa[0], 0);
  EXPECT_EQ(l.dd[0], 0);
  EXPECT_EQ(l.uno[0], 181000001);
  EXPECT_NE(out.find("181: starmap_star--> 1\n"), std::string::npos) << out;
}

// Stars every 0.01 h around 0 h in two zones; a window from about 23.95 h to
// 0.05 h must take exactly the stars inside it, each once.
TEST(AstroCatalog, WindowAcrossZeroHours) {
  Catalog c("wrap");
  for (int i = 0; i < 2400; ++i) {
    c.add(star(i * 0.01, 0.2, 10000 + i));
    c.add(star(i * 0.01, -0.2, 10000 + i));
  }
  std::vector<std::int32_t> idx = c.write();
  const double dec = 0.0, w = 90;  // half width 0.75 degrees: 0.05 h of RA
  auto expect_window = [&](Lists& l) {
    EXPECT_GT(l.win.dn_a, 23.9);
    EXPECT_LT(l.win.up_a, 0.1);
    std::set<std::int32_t> want;
    for (const auto& [z, recs] : c.zones)
      for (std::size_t k = 0; k < recs.size(); ++k) {
        double ra = recs[k].ra_mas / mas / 15;
        if (ra >= l.win.dn_a || ra <= l.win.up_a)
          want.insert(z * 1000000 + static_cast<int>(k) + 1);
      }
    EXPECT_EQ(want.size(), 22u);  // 23.95 ... 0.05 h in both zones
    EXPECT_EQ(l.numbers(), want);
    EXPECT_EQ(static_cast<std::size_t>(l.list.nstarmap), want.size());  // none twice
  };
  {
    Lists l;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(l.fgsc(c, 0.0, dec, w));
    testing::internal::GetCapturedStdout();
    expect_window(l);
    // brightest first; every field moved with its star
    for (int i = 1; i < l.list.nstarmap; ++i) EXPECT_LE(std::abs(l.ee[i - 1]), std::abs(l.ee[i]));
    for (int i = 0; i < l.list.nstarmap; ++i) {
      int rec = l.uno[i] % 1000000;
      EXPECT_EQ(l.ee[i], 10000 + (rec - 1));
      EXPECT_NEAR(l.aa[i], (rec - 1) * 0.01, 1e-9);
    }
  }
  // Index entries past the end of a zone file or negative are not offsets:
  // the zone is then read from its first record, with the same result.
  for (std::int32_t bad : {1000000, -5, 2401}) {
    for (int z : {180, 181}) idx[238 * zone_count + z - 1] = bad;
    std::ofstream(c.dir / "starmapindex2.unf", std::ios::binary)
        .write(reinterpret_cast<const char*>(idx.data()), idx.size() * 4);
    Lists l;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(l.fgsc(c, 0.0, dec, w));
    testing::internal::GetCapturedStdout();
    expect_window(l);
  }
}

TEST(AstroCatalog, WindowReachingAPoleTakesTheWholeCircle) {
  for (double dec : {89.9, -89.9}) {
    Catalog c(dec > 0 ? "north" : "south");
    for (int i = 0; i < 24; ++i) c.add(star(i, dec > 0 ? 89.8 : -89.8, 9000 + i));
    c.add(star(0, dec > 0 ? 89.7 : -89.7, 8000));  // at 0 h exactly: read once
    c.write();
    Lists l;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(l.fgsc(c, 3.0, dec, 30));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(l.win.dn_a, 0);
    EXPECT_EQ(l.win.up_a, 24);
    EXPECT_EQ(l.list.nstarmap, 25);
    EXPECT_EQ(l.numbers().size(), 25u);
  }
}

// Proper motions carry each star along its own east and north: seen from its
// catalogue place it has moved by the motion times the years, near the poles as
// well, where the window centre's declination would turn the RA motion into
// hours 20 % wrong.
TEST(AstroCatalog, ProperMotionCarriesStarsToTheEpoch) {
  struct Case {
    double centre, dec, epoch;
  };
  for (const Case& k : {Case{30.0, 30.0, 2000}, Case{30.0, 30.0, 2010}, Case{88.5, 88.75, 2025},
                        Case{-89.5, -89.7, 2025}}) {
    Catalog c("pm");
    c.add(star(5.5, k.dec, 11000, 1000, -2000));  // 100 and -200 mas per year
    c.write();
    Lists l;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(l.fgsc(c, 5.5, k.centre, 33, k.epoch));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(l.list.nstarmap, 1);
    // Distance (haversine) and position angle from the catalogue place by
    // spherical trigonometry: the motion times the years, in its own direction.
    const double t = k.epoch - 2000, d1 = k.dec * cy, d2 = l.dd[0] * cy;
    const double da = (l.aa[0] - 5.5) * cx;
    const double hav = std::pow(std::sin((d2 - d1) / 2), 2) +
                       std::cos(d1) * std::cos(d2) * std::pow(std::sin(da / 2), 2);
    const double dist = 2 * std::asin(std::sqrt(hav)) / cy * mas;
    const double pa =
        std::atan2(std::sin(da) * std::cos(d2),
                   std::cos(d1) * std::sin(d2) - std::sin(d1) * std::cos(d2) * std::cos(da));
    EXPECT_NEAR(dist * std::sin(pa), 100 * t, 1e-4) << k.dec << " " << k.epoch;
    EXPECT_NEAR(dist * std::cos(pa), -200 * t, 1e-4) << k.dec << " " << k.epoch;
    if (t == 0) {  // no motion: the catalogue place as it was read
      EXPECT_EQ(l.aa[0], 5.5);
    }
    EXPECT_EQ(l.pr2[0], 1000);
    EXPECT_EQ(l.pd2[0], -2000);
  }
}

// A mosaic CCD's centre can lie past the pole (dec above 90 from a pointing
// near it): the window is that of the same point seen from the other side.
// Near the pole the window spans the field's square in RA, not the far wider
// span of the cosine rule, and a whole circle keeps the cap about the pole.
TEST(AstroCatalog, WindowsNearAndPastThePole) {
  for (double sign : {1.0, -1.0}) {
    Catalog c(sign > 0 ? "pastnorth" : "pastsouth");
    for (int i = 0; i < 240; ++i) {
      c.add(star(i * 0.1, sign * 89.3, 10000 + i));
      c.add(star(i * 0.1, sign * 89.75, 11000 + i));
      c.add(star(i * 0.1, sign * 89.995, 12000 + i));
    }
    c.write();
    Lists past, same;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(past.fgsc(c, 3.0, sign * 90.166, 33));
    ASSERT_TRUE(same.fgsc(c, 15.0, sign * 89.834, 33));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(past.win.dn_a, 0);
    EXPECT_EQ(past.win.up_a, 24);
    EXPECT_DOUBLE_EQ(past.win.dn_d, same.win.dn_d);
    EXPECT_DOUBLE_EQ(past.win.up_d, same.win.up_d);
    EXPECT_EQ(past.numbers(), same.numbers());
    EXPECT_EQ(past.list.nstarmap, 480);  // the two rings above 89.559, whole
    // A centre 0.366 degrees from the pole: the square of half side 0.275
    // degrees reaches 71.7 degrees of RA either side of it, 4.78 hours (the
    // cosine rule would take 11.5). The cap above 89.909 is outside.
    Lists near;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(near.fgsc(c, 12.0, sign * 89.634, 33));
    testing::internal::GetCapturedStdout();
    EXPECT_NEAR(near.win.up_a - 12, 4.78, 0.01);
    EXPECT_NEAR(12 - near.win.dn_a, 4.78, 0.01);
    for (int i = 0; i < near.list.nstarmap; ++i) {
      EXPECT_NEAR(near.aa[i], 12, 4.78);
      EXPECT_EQ(near.dd[i], sign * 89.75);
    }
    EXPECT_EQ(near.list.nstarmap, 95);  // 7.3 to 16.7 h
  }
}

TEST(AstroCatalog, EarlyCcd4WindowIsNarrowed) {
  Catalog c("ccd4");
  for (double d : {29.9, 30.01, 30.05}) {
    c.add(star(5.49, d, 10000));
    c.add(star(5.5005, d, 10000));
    c.add(star(5.6, d, 10000));
  }
  c.write();
  Lists l;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(l.fgsc(c, 5.5, 30.0, 30, 2000, 4, 0));
  testing::internal::GetCapturedStdout();
  EXPECT_DOUBLE_EQ(l.win.up_d, 30.015);
  EXPECT_DOUBLE_EQ(l.win.up_a, 5.501);
  EXPECT_EQ(l.list.nstarmap, 4);  // 5.49 and 5.5005 h at 29.9 and 30.01 degrees
  for (int i = 0; i < 4; ++i) {
    EXPECT_LE(l.dd[i], 30.015);
    EXPECT_LE(l.aa[i], 5.501);
  }
}

TEST(AstroCatalog, MissingIndexAndZoneFiles) {
  Catalog c("missing");
  c.add(star(5.5, 30.1, 10000));
  c.add(star(5.5, 29.9, 10000));
  c.write(false);
  Lists l;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(l.fgsc(c, 5.5, 30.0, 30));
  EXPECT_EQ(l.read, astro::IndexRead::missing);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // nothing read, nothing told
  c.write(true);
  fs::remove(zone_file_name(c.dir.string(), zone_of(29.9)));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(l.fgsc(c, 5.5, 30.0, 30));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(l.list.nstarmap, 1);
  EXPECT_NE(out.find("240: starmap_star--> 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("241: starmap_star--> 1\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("datafile"), std::string::npos) << out;  // an empty zone, silently
  // a short index is refused as well
  fs::resize_file(c.dir / "starmapindex2.unf", 1000);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(l.fgsc(c, 5.5, 30.0, 30));
  EXPECT_EQ(l.read, astro::IndexRead::short_file);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(AstroCatalog, CapacitiesBoundTheList) {
  Catalog c("full");
  for (int i = 0; i < 29005; ++i) c.add(star(5.49 + i * 0.018 / 29005, 30.1, 20000 - i % 7000));
  c.write();
  Lists full;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(full.fgsc(c, 5.5, 30.0, 30));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(full.list.nstarmap, starmap_keep);
  EXPECT_EQ(std::abs(full.ee[0]), 13001);
  Lists small(5);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(small.fgsc(c, 5.5, 30.0, 30));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(small.list.nstarmap, 5);
}

// The exchange as the lists were first ordered: the reference of the fast order.
// Through plain pointers: this test code is unoptimised, and a full list takes 420 million steps.
std::vector<int> literal_exchange(std::vector<double> key) {
  std::vector<int> idx(key.size());
  std::iota(idx.begin(), idx.end(), 0);
  double* k = key.data();
  int* x = idx.data();
  for (std::size_t i = 0; i + 1 < key.size(); ++i)
    for (std::size_t j = i + 1; j < key.size(); ++j)
      if (k[i] > k[j]) {
        std::swap(k[i], k[j]);
        std::swap(x[i], x[j]);
      }
  return idx;
}

TEST(ExchangeOrder, EqualsTheLiteralExchangeWithManyTies) {
  // Hand case: the first 2 is carried past the second one.
  EXPECT_EQ(exchange_order(std::vector<double>{2, 2, 1, 2}), (std::vector<int>{2, 1, 0, 3}));
  EXPECT_TRUE(exchange_order({}).empty());
  // -0 and +0 are one value; keys of either sign and very different sizes keep their order.
  for (const std::vector<double>& key :
       {std::vector<double>{0.0, -0.0, -1.0, -0.0, 2.0, 0.0},
        std::vector<double>{1e300, -1e-300, 3.5, -2e10, 1e-300, -3.5, 3.5, -1e300}})
    EXPECT_EQ(exchange_order(key), literal_exchange(key));
  std::mt19937 rng(21);
  for (int round = 0; round < 20000; ++round) {
    int n = static_cast<int>(rng() % 60);
    int values = 1 + static_cast<int>(rng() % (round % 3 ? 6 : 40));
    std::vector<double> key(n);
    for (double& k : key) k = static_cast<double>(rng() % values) - values / 2;
    ASSERT_EQ(exchange_order(key), literal_exchange(key)) << "round " << round;
  }
  // Long lists of whole millimagnitudes: few values, a magnitude range, all distinct (lists of
  // the full 29000 are the window and source-list tests' own).
  for (int spread : {3, 2000, 1 << 30}) {
    std::vector<double> key(8000);
    for (double& k : key) k = 10000 + static_cast<double>(rng() % spread);
    ASSERT_EQ(exchange_order(key), literal_exchange(key)) << "spread " << spread;
  }
}

TEST(AstroCatalog, FullWindowOfEqualMagnitudesInExchangeOrder) {
  // More stars than the list keeps, in two zones, magnitudes of a few values.
  Catalog c("ties");
  std::mt19937 rng(7);
  for (int i = 0; i < 30000; ++i)
    c.add(star(5.49 + (rng() % 18000) * 1e-6, i % 2 ? 30.1 : 29.9,
               (rng() % 2 ? -1 : 1) * (12000 + static_cast<int>(rng() % 25))));
  c.write();
  Lists sorted;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(sorted.fgsc(c, 5.5, 30.0, 30));
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(sorted.list.nstarmap, starmap_keep);
  // The same zones loaded unordered, then exchanged literally by |ee|.
  Lists raw;
  for (int z = zone_of(29.9); z <= zone_of(30.1); ++z)
    cat_starmap(z, sorted.win, 2000, sorted.index, c.dir.string(), raw.list);
  ASSERT_EQ(raw.list.nstarmap, starmap_keep);
  std::vector<double> key(starmap_keep);
  for (int i = 0; i < starmap_keep; ++i) key[i] = std::abs(raw.ee[i]);
  std::vector<int> idx = literal_exchange(key);
  for (int i = 0; i < starmap_keep; ++i) {
    ASSERT_EQ(sorted.uno[i], raw.uno[idx[i]]) << i;
    ASSERT_EQ(sorted.ee[i], raw.ee[idx[i]]) << i;
    ASSERT_EQ(sorted.aa[i], raw.aa[idx[i]]) << i;
  }
}

}  // namespace
