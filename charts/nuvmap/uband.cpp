// The u-band database: zone files into the chart list, and the declination sort.
#include "nuvmap.h"

#include <astro/transforms.h>
#include <astro/zonefile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nuv {

// Zones up to 100 count down south of the equator and later ones count up north, with four
// lettered files per number: z=97 gives R00d, z=100 R00a, z=101 M00a, and z=106 M01b.
std::string zone_file_name(const std::string& catdir, int z) {
  char name[16];
  if (z <= 100)
    std::snprintf(name, sizeof name, "R%02d%c", (100 - z) / 4, 'a' + (100 - z) % 4);
  else
    std::snprintf(name, sizeof name, "M%02d%c", (z - 101) / 4, 'a' + (z - 101) % 4);
  return catdir + "/" + name;
}

// A limit of 20.0 gives 20000, while 40.0 is held at 32767; NaN also gives 32767, because its
// comparison fails.
std::int16_t limit_code(double xlimag) {
  // a limit beyond the code's range selects everything rather than wrapping
  double c = std::trunc(1000 * xlimag);
  if (!(c < 32767)) c = 32767;
  if (c < -32768) c = -32768;
  return static_cast<std::int16_t>(c);
}

namespace {

// Layout of one 10-byte record, decoded field by field with memcpy so that the struct's padding
// and alignment play no part.
struct Record {
  float ra, dec8;
  std::int16_t code;
};

Record decode(const unsigned char* p) {
  Record r;
  std::memcpy(&r.ra, p, 4);
  std::memcpy(&r.dec8, p + 4, 4);
  std::memcpy(&r.code, p + 8, 2);
  return r;
}

// This is the key handed to read_zone: negative right ascensions are taken as hours before 24, so
// -0.5 becomes 23.5.
double ra_hours(const unsigned char* p) {
  double ra = decode(p).ra;
  return ra < 0 ? ra + 24 : ra;
}

}  // namespace

bool cat_starmap(int z, const charts::ChartFrame& f, double xlimag, double epoch,
                 std::span<const std::int32_t> index, const std::string& catdir,
                 charts::StarList& s, charts::ReadStats* stats) {
  const std::int16_t code = limit_code(xlimag);
  astro::ZoneWindow w{f.dn_a, f.up_a};
  // A window crossing 0 h is unwrapped, so 23.5..0.5 becomes 23.5..24.5.
  if (w.lo > w.hi) w.hi += 24;
  // the index runs zone after zone, 4-minute bins
  int b = static_cast<int>(15 * w.lo) - 1;
  if (b >= 0 && b < index_bins && z >= 0 && z < index_zones)
    w.first = index[static_cast<std::size_t>(z) * index_bins + b];
  std::string path = zone_file_name(catdir, z);
  std::printf("%s: ", path.c_str());
  auto visit = [&](const unsigned char* p, long, double ra) {
    if (stats) stats->bytes_in_ra += record_size;
    Record r = decode(p);
    // Declination is stored divided by 8, so a stored 1.25 is 10.0 degrees.
    double dec = 8.0 * r.dec8;
    if (dec < f.dn_d || dec > f.up_d) return;
    if (stats) stats->bytes_in_window += record_size;
    // The magnitude is compared without its class sign: with limit 20.0, a star coded -19500
    // passes and a galaxy coded 20500 does not.
    if (std::abs(static_cast<int>(r.code)) > code) return;
    std::int16_t px, py;
    if (!charts::i_star(&px, &py, ra, dec, f)) return;
    // Precession to the chart epoch comes after the chart test, which used the 2000 position.
    if (epoch != 2000) astro::astprs2(ra, dec, 2000, &ra, &dec, epoch);
    // the last slot is a spare: the objects beyond the count's limit replace it uncounted
    s.put(ra, dec, r.code, 0, px, py, s.capacity() - 1);
  };
  if (astro::read_zone(path, record_size, w, astro::MissingZone::refuse, ra_hours, visit,
                       stats ? &stats->bytes_read : nullptr))
    return true;
  std::printf("datafile not found! %s\n", path.c_str());
  return false;
}

bool read_uband(const charts::ChartFrame& f, double xlimag, double epoch,
                std::span<const std::int32_t> index, const std::string& catdir, charts::StarList& s,
                charts::ReadStats* stats) {
  s.n = 0;
  // Zones are quarter degrees counted from -25.25: dn_d 10.0 gives 141 and up_d 10.5 gives 143, so
  // zones 141 and 142 are read; hi never exceeds 440.
  int lo = std::max(static_cast<int>((f.dn_d + 25.25) * 4), 0);
  int hi = std::min(static_cast<int>((f.up_d + 25.25) * 4 + 0.9999), chart_zones);
  for (int z = lo; z < hi; ++z) {
    // Reading stops at the first missing zone, but entries from earlier zones stay in s, counted
    // by s.n.
    if (!cat_starmap(z, f, xlimag, epoch, index, catdir, s, stats)) return false;
    std::printf(" nuvmap_star--> %d\n", s.n);
  }
  return true;
}

// The gap starts at three quarters of the next power of two not below n, less one, capped at n,
// and it halves before each pass: n=10 gives P=16 and g=11, then 10, and passes with gaps 5, 2 and
// 1.
void sortd4(double* ra, double* dec, std::int16_t* mag, std::int16_t* x, std::int16_t* y, int n) {
  if (n < 2) return;
  int P = 2;
  while (P < n) P *= 2;
  int g = 3 * P / 4 - 1;
  if (n < g) g = n;
  do {
    // a list of two starts with no gap at all: it still gets its pass with gap 1
    g = std::max(g / 2, 1);
    for (int i = 0; i + g < n; ++i) {
      if (!(dec[i + g] < dec[i])) continue;
      double tr = ra[i + g], td = dec[i + g];
      std::int16_t tm = mag[i + g], tx = x[i + g], ty = y[i + g];
      int j = i;
      // Insertion along the chain i, i-g and so on shifts each larger declination one gap up; all
      // five arrays move together so that each entry stays whole.
      while (j >= 0 && dec[j] > td) {
        ra[j + g] = ra[j];
        dec[j + g] = dec[j];
        mag[j + g] = mag[j];
        x[j + g] = x[j];
        y[j + g] = y[j];
        j -= g;
      }
      ra[j + g] = tr;
      dec[j + g] = td;
      mag[j + g] = tm;
      x[j + g] = tx;
      y[j + g] = ty;
    }
  } while (g > 1);
}

}  // namespace nuv
