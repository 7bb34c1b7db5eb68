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
  astro::ZoneWindow w = astro::ucac3_window(f.dn_a, f.up_a, q.index, z);
  // a window reaching beyond 87 degrees reads whole files, every right ascension
  if (f.up_d > 87 || f.dn_d < -87) w = {-HUGE_VAL, HUGE_VAL};
  // The motion carries a star to the observation epoch when one is set, else to
  // the chart epoch.
  const double years = q.obs_epoch > 2000 ? q.obs_epoch - 2000 : q.epoch - 2000;
  auto take = [&](astro::Ucac3Star st) {
    double mag = std::fabs(0.001 * st.r.mag);
    if (mag > q.xlimag) return;
    std::int16_t px, py;
    if (!i_star(&px, &py, st.ra, st.dec, f)) return;
    // The motions are those of the catalogue's J2000 frame: applied before any precession.
    astro::carry_motion(st.ra, st.dec, st.r, years);
    if (q.epoch != 2000) astro::astprs2(st.ra, st.dec, 2000, &st.ra, &st.dec, q.epoch);
    // once the list is full every further star replaces its last entry
    s.put(st.ra, st.dec, st.r.mag, st.uno, px, py, s.capacity());
  };
  if (astro::visit_ucac3(z, w, f.dn_d, f.up_d, q.catdir, astro::MissingZone::refuse, take, stats))
    return true;
  std::printf("datafile not found! %s\n", astro::zone_file_name(q.catdir, z).c_str());
  return false;
}

bool read_ucac(const ChartFrame& f, const UcacQuery& q, StarList& s, ReadStats* stats) {
  s.n = 0;
  const astro::ZoneRange zones = astro::zone_range(f.dn_d, f.up_d);
  for (int z = zones.first; z <= zones.last; ++z) {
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
