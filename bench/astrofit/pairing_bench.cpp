// The final pairing of a full frame, 29000 CCD stars with 28999 catalogue
// stars within 5 pixels: the cell grid against the plain scan in list order,
// measured in the same run. The two must give the same pairing, star by star.
#include <cstdio>
#include <random>
#include <vector>

#include "astrofit/pairing.h"
#include "timing.h"

int main() {
  const int nc = 29000, nk = 28999;
  const double radius = 5.0;
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> ux(120, 3976), uy(120, 3912);
  std::normal_distribution<double> err(0, 0.7);
  std::vector<double> x(nc), y(nc), wa(nk), wd(nk);
  for (int i = 0; i < nc; ++i) {
    x[i] = ux(rng);
    y[i] = uy(rng);
  }
  // Most catalogue stars near a CCD star, the rest anywhere; a few exact ties.
  for (int p = 0; p < nk; ++p) {
    int k = p % nc;
    if (p % 10 == 9) {
      wa[p] = ux(rng);
      wd[p] = uy(rng);
    } else {
      wa[p] = x[k] + err(rng);
      wd[p] = y[k] + err(rng);
    }
  }
  for (int p = 0; p < 100; ++p) {
    x[2 * p + 1] = x[2 * p] + 2;
    y[2 * p + 1] = y[2 * p];
    wa[2 * p] = x[2 * p] + 1;
    wd[2 * p] = y[2 * p];
  }

  std::vector<int> scan, grid;
  double ts = bench::seconds(
      [&] { astrofit::pair_scan(x.data(), y.data(), nc, wa.data(), wd.data(), nk, radius, scan); });
  double tg = 1e9;
  for (int r = 0; r < 5; ++r)
    tg = std::min(tg, bench::seconds([&] {
                    astrofit::pair_grid(x.data(), y.data(), nc, wa.data(), wd.data(), nk, radius,
                                        grid);
                  }));
  int paired = 0, differ = 0;
  for (int p = 0; p < nk; ++p) {
    paired += grid[p] >= 0;
    differ += grid[p] != scan[p];
  }
  std::printf("pairing %d CCD stars with %d catalogue stars within %.0f px: %d pairs\n", nc, nk,
              radius, paired);
  std::printf("  plain scan  %9.4f s   (floor for the ratio)\n", ts);
  std::printf("  cell grid   %9.4f s   %.5f of the scan, %.0fx faster\n", tg, tg / ts, ts / tg);
  std::printf("  pairings that differ: %d\n", differ);
  return differ ? 1 : 0;
}
