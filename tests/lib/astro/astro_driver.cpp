// Reads one request per line and prints the library's answer, for comparison
// with an independent implementation:
//   prs RA DEC E1 E2        precession (hours, degrees, years)
//   gal RA DEC              J2000 -> 1950 -> galactic l b, as the cards do
//   hor RA DEC E S0 LAT     J2000 -> epoch E, then azimuth, altitude, airmass
//   ecl RA DEC              ecliptic longitude and latitude
//   sun JD / moon JD        Sun longitude / Moon longitude and latitude
//   win RA DEC W EPOCH DIR  catalogue window: "W dn_a up_a dn_d up_d", then
//                           "S uno aa dd ee" per star, brightest first
#include <astro/catalog.h>
#include <astro/sky.h>
#include <astro/transforms.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace astro;

int main() {
  char line[256];
  while (std::fgets(line, sizeof line, stdin)) {
    char cmd[8];
    double a[5] = {};
    int n = std::sscanf(line, "%7s %lf %lf %lf %lf %lf", cmd, &a[0], &a[1], &a[2], &a[3], &a[4]);
    if (n < 2) continue;
    if (!std::strcmp(cmd, "win")) {
      char dir[200] = {};
      if (std::sscanf(line, "%*s %*f %*f %*f %*f %199s", dir) != 1) continue;
      std::vector<double> aa(29000), dd(29000);
      std::vector<std::int16_t> ee(29000), pr2(29000), pd2(29000);
      std::vector<std::int32_t> uno(29000), index(zone_index_size);
      CatalogList list{aa, dd, ee, pr2, pd2, uno, 0};
      CatWindow win;
      if (fgsc(a[0], a[1], a[2], 2, 1, a[3], dir, win,
               std::span<std::int32_t, zone_index_size>(index), list) != IndexRead::ok)
        return 1;
      std::printf("W %.12f %.12f %.12f %.12f\n", win.dn_a, win.up_a, win.dn_d, win.up_d);
      for (int i = 0; i < list.nstarmap; ++i)
        std::printf("S %d %.12f %.12f %d\n", uno[i], aa[i], dd[i], ee[i]);
      continue;
    }
    double r, d, x, y;
    if (!std::strcmp(cmd, "prs")) {
      astprs2(a[0], a[1], a[2], &r, &d, a[3]);
      std::printf("%.12f %.12f\n", r, d);
    } else if (!std::strcmp(cmd, "gal")) {
      astprs2(a[0], a[1], 2000, &r, &d, 1950);
      galactic(r * cx, d * cy, &x, &y);
      std::printf("%.12f %.12f\n", x, y);
    } else if (!std::strcmp(cmd, "hor")) {
      astprs2(a[0], a[1], 2000, &r, &d, a[2]);
      Horizon h{a[3], std::sin(a[4] * cy), std::cos(a[4] * cy)};
      ad_azl(r, d, h, &x, &y);
      std::printf("%.12f %.12f %.12f\n", x, y, xmass((a[3] - r) * cx, d * cy, h));
    } else if (!std::strcmp(cmd, "ecl")) {
      ad_lb2(a[0], a[1], &x, &y);
      std::printf("%.12f %.12f\n", x, y);
    } else if (!std::strcmp(cmd, "sun")) {
      std::printf("%.12f\n", sunlamda(a[0]));
    } else if (!std::strcmp(cmd, "moon")) {
      moon2(a[0], &x, &y);
      std::printf("%.12f %.12f\n", x, y);
    }
  }
  return 0;
}
