// UCAC3 zones into the chart star list.
#include <charts/ucac.h>

#include <astro/catalog.h>
#include <astro/sexagesimal.h>
#include <astro/transforms.h>

#include <charts/zonefile.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace charts {

namespace {

constexpr double mas_per_deg = 3600000.0;

double ra_hours(const unsigned char* p) {
  return astro::decode_zone_record(p).ra_mas / mas_per_deg / 15;
}

// Appends at the count, or replaces the last entry once the list is full.
int slot_of(StarList& s) {
  int k = s.n;
  if (static_cast<std::size_t>(k) >= s.capacity()) k = static_cast<int>(s.capacity()) - 1;
  return k;
}

}  // namespace

bool cat_starmap(int z, const ChartFrame& f, const UcacQuery& q, StarList& s, ReadStats* stats) {
  double lo = f.dn_a, hi = f.up_a;
  if (lo > hi) hi += 24;
  const bool polar = f.up_d > 87 || f.dn_d < -87;
  std::string path = astro::zone_file_name(q.catdir, z);
  ZoneFile file;
  if (!file.open(path, astro::zone_record_size)) {
    std::printf("datafile not found! %s\n", path.c_str());
    return false;
  }
  const long nrec = file.records();
  long first = 0;
  int k = static_cast<int>(10 * lo) - 1;
  if (!polar && k >= 0 && k < astro::zone_ra_bins) {
    std::size_t at = static_cast<std::size_t>(k) * astro::zone_count + (z - 1);
    if (at < q.index.size()) first = q.index[at];
    // an entry outside the file cannot be a record of it: read from the start
    if (first < 0 || first > nrec) first = 0;
  }
  // the zone is sorted: skip the records of the bin below the window unread
  long rec = polar ? 0 : file.first_not_below(first, lo, ra_hours);
  // The motion carries a star to the observation epoch when one is set, else to
  // the chart epoch.
  const double years = q.obs_epoch > 2000 ? q.obs_epoch - 2000 : q.epoch - 2000;
  int restarts = 0;

  for (;;) {
    if (rec >= nrec) {
      // an empty zone has nothing to restart into; a second restart would
      // only happen for a file that is not sorted
      if (polar || nrec == 0 || ++restarts > 2) break;
      lo -= 24;
      hi -= 24;
      rec = 0;
      continue;
    }
    const unsigned char* p = file.record(rec);
    if (!p) break;
    ++rec;  // the record number, counted from 1
    astro::ZoneRecord r = astro::decode_zone_record(p);
    double ra = r.ra_mas / mas_per_deg / 15;
    if (!polar) {
      if (ra > hi) break;
      if (ra < lo) continue;
    }
    if (stats) stats->bytes_in_ra += astro::zone_record_size;
    double dec = (r.spd_mas - 90 * mas_per_deg) / mas_per_deg;
    if (dec < f.dn_d || dec > f.up_d) continue;
    if (stats) stats->bytes_in_window += astro::zone_record_size;
    double mag = std::fabs(0.001 * r.mag);
    if (mag > q.xlimag) continue;
    std::int16_t px, py;
    if (!i_star(&px, &py, ra, dec, f)) continue;
    // The motions are those of the catalogue's J2000 frame: applied before any precession.
    if (years != 0 && (r.pmra || r.pmdec))
      astro::move_star(ra, dec, years * 0.1 * r.pmra, years * 0.1 * r.pmdec);
    if (q.epoch != 2000) astro::astprs2(ra, dec, 2000, &ra, &dec, q.epoch);
    int i = slot_of(s);
    s.aa[i] = ra;
    s.dd[i] = dec;
    s.ee[i] = r.mag;
    s.no[i] = static_cast<std::int32_t>(z * 1000000L + rec);
    s.mx[i] = px;
    s.my[i] = py;
    s.n = i + 1;
  }
  if (stats) stats->bytes_read += file.bytes_read;
  return true;
}

bool read_ucac(const ChartFrame& f, const UcacQuery& q, StarList& s, ReadStats* stats) {
  s.n = 0;
  int z1 = static_cast<int>(1 + 2 * (90 + f.dn_d));
  int z2 = static_cast<int>(0.9999 + 2 * (90 + f.up_d));
  z1 = std::max(z1, 1);
  z2 = std::min(z2, astro::zone_count);
  for (int z = z1; z <= z2; ++z) {
    if (!cat_starmap(z, f, q, s, stats)) return false;
    std::printf("%03d: starmap_star--> %d\n", z, s.n);
  }
  return true;
}

void zone_record_number(char* line) {
  line[41] = line[42];
  line[42] = line[43];
  line[43] = line[44];
  line[44] = '-';
}

std::string catalogue_row(int row, const StarList& s, int i, double epoch) {
  char a[astro::toms2_size], d[astro::toms2_size];
  astro::toms2(s.aa[i], a, 1);
  astro::toms2(s.dd[i], d, 0);
  char line[128];
  std::snprintf(line, sizeof line, "%5d%s %s (%6.1lf) %010d %c %6.3lf", row, a, d, epoch, s.no[i],
                s.ee[i] >= 0 ? 's' : 'g', 0.001 * std::abs(static_cast<int>(s.ee[i])));
  if (std::strlen(line) > 50) zone_record_number(line);
  return line;
}

}  // namespace charts
