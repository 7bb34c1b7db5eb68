// UCAC3 zones into the chart star list.
#include <charts/ucac.h>

#include <astro/catalog.h>
#include <astro/sexagesimal.h>
#include <astro/transforms.h>
#include <astro/zonefile.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace charts {

bool cat_starmap(int z, const ChartFrame& f, const UcacQuery& q, StarList& s, ReadStats* stats) {
  astro::ZoneWindow w{f.dn_a, f.up_a};
  if (w.lo > w.hi) w.hi += 24;
  // a window reaching beyond 87 degrees reads whole files, every right ascension
  if (f.up_d > 87 || f.dn_d < -87)
    w = {-HUGE_VAL, HUGE_VAL};
  else
    w.first = astro::zone_start(q.index, z, w.lo);
  // The motion carries a star to the observation epoch when one is set, else to
  // the chart epoch.
  const double years = q.obs_epoch > 2000 ? q.obs_epoch - 2000 : q.epoch - 2000;
  auto visit = [&](const unsigned char* p, long rec, double ra) {
    if (stats) stats->bytes_in_ra += astro::zone_record_size;
    astro::ZoneRecord r = astro::decode_zone_record(p);
    double dec = r.dec_deg();
    if (dec < f.dn_d || dec > f.up_d) return;
    if (stats) stats->bytes_in_window += astro::zone_record_size;
    double mag = std::fabs(0.001 * r.mag);
    if (mag > q.xlimag) return;
    std::int16_t px, py;
    if (!i_star(&px, &py, ra, dec, f)) return;
    // The motions are those of the catalogue's J2000 frame: applied before any precession.
    if (years != 0 && (r.pmra || r.pmdec))
      astro::move_star(ra, dec, years * 0.1 * r.pmra, years * 0.1 * r.pmdec);
    if (q.epoch != 2000) astro::astprs2(ra, dec, 2000, &ra, &dec, q.epoch);
    // once the list is full every further star replaces its last entry
    s.put(ra, dec, r.mag, static_cast<std::int32_t>(z * 1000000L + rec), px, py, s.capacity());
  };
  return astro::read_zone(astro::zone_file_name(q.catdir, z), astro::zone_record_size, w,
                          astro::MissingZone::refuse, astro::zone_record_ra, visit,
                          stats ? &stats->bytes_read : nullptr);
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
