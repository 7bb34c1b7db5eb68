// A full reduced image (4096 x 4032) shown in grey on QGIF at the chart's size
// (511 x 511 device pixels), by pgxgray_ and by the plotting library's own
// grey routine on the same image and device, in the same run; prints the ratio.
// (QGIF offers the library no pixel primitives, so its routine dithers the
// picture in two levels where pgxgray_ draws 84 greys.)
#include <plotext/plotext.h>

#include <cpgplot.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "timing.h"

namespace {

constexpr int N1 = 4096, N2 = 4032;

// Sky of 1000 with noise, and stars.
std::vector<short> image() {
  std::vector<short> m(size_t(N1) * N2);
  std::mt19937 rng(5);
  std::normal_distribution<float> noise(1000, 20);
  for (auto &v : m) v = short(noise(rng));
  for (int k = 0; k < 3000; ++k) {
    const int x = 5 + rng() % (N1 - 10), y = 5 + rng() % (N2 - 10);
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx)
        m[size_t(y + dy) * N1 + x + dx] += short(3000 / (1 + dx * dx + dy * dy));
  }
  return m;
}

// Opens QGIF with a 511 x 511 viewport and begins the picture.
void open_chart() {
  if (cpgopen("/QGIF") <= 0) std::exit(1);
  cpgpap(560.0f / 75, 1);
  cpgpage();
  cpgvsiz(0.3f, 0.3f + 511.0f / 75, 0.3f, 0.3f + 511.0f / 75);
  cpgswin(0.5f, N1 + 0.5f, 0.5f, N2 + 0.5f);
  cpgbox("BC", 0, 0, "BC", 0, 0);
}

}  // namespace

int main() {
  char dir[] = "/tmp/gray_bench_XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
  const std::vector<short> m = image();
  const std::vector<float> f(m.begin(), m.end());  // the library's routine takes reals
  const int n1 = N1, n2 = N2, one = 1, irat = 1;
  const float white = 900, black = 1300;
  const float tr[6] = {0, 1, 0, 0, 0, 1};

  std::fflush(stdout);
  const int saved = dup(1);  // the device's file lines stay out of the report
  std::freopen("/dev/null", "w", stdout);
  open_chart();
  double ours = 1e30, lib = 1e30;  // each the best of as many runs
  for (int round = 0; round < 3; ++round) {
    ours = std::min(
        ours,
        bench::best_ms(
            [&] { pgxgray_(m.data(), &n1, &n2, &one, &n1, &one, &n2, &white, &black, &irat); }, 3));
    lib = std::min(
        lib, bench::best_ms([&] { cpggray(f.data(), N1, N2, 1, N1, 1, N2, black, white, tr); }, 3));
  }
  cpgclos();
  std::fflush(stdout);
  dup2(saved, 1);
  std::filesystem::remove_all(dir);
  std::printf("grey display of %d x %d on QGIF, 511 x 511 pixels\n", N1, N2);
  std::printf("  pgxgray_           %10.2f ms\n", ours);
  std::printf("  library's pggray   %10.2f ms\n", lib);
  std::printf("  ratio              %10.3f\n", ours / lib);
  return 0;
}
