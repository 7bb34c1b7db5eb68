// Star and galaxy kernels: square blobs whose size and strength follow the
// magnitude and the field width, added into the grey map of the window or
// put into the chart page by maximum.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace charts {

inline constexpr int kernel_half = 16;  // kernel offsets -16..16
inline constexpr int kernel_size = 33;

// Kernel values K(u, v) for x offset u and y offset v, -16..16.
struct Kernel {
  std::array<std::int16_t, kernel_size * kernel_size> values{};  // row v + 16, column u + 16
  std::int16_t& at(int u, int v) {
    return values[(v + kernel_half) * kernel_size + u + kernel_half];
  }
  std::int16_t at(int u, int v) const {
    return values[(v + kernel_half) * kernel_size + u + kernel_half];
  }
};

// gauss
//   Given:    count, width s
//   Returned: p[d] = exp(-0.5 (d/s)^2) for d = 0.. until (d/s)^2 exceeds 80
//             (the caller has zeroed p); p[0] = 1 for every width, 0 included
void gauss(double* p, int count, double s);

// kernel_margin
//   Given:    field width w_de, arcminutes
//   Returned: margin b: only offsets up to 16 - b are filled and drawn (the
//             kernel is 33 - 2b pixels across: 33 at 10', 31 at 30', 15 from 120')
int kernel_margin(double w_de);

// spot_kernel
//   Given:    b; magnitude m; size parameter r; field w; spikes
//   Returned: K  circular Gaussian spot of width 0.5 + r/4 (r raised for
//                objects brighter than 6), its centre row and column raised
//                by the spike factor when spikes is set
void spot_kernel(Kernel& K, int b, double m, double r, double w, bool spikes);

// star_kernel
//   Given:    kind  -1 star, anything else galaxy; b; magnitude m; field w
//   Returned: K  Gaussian spot with a brighter cross for a star, a tilted
//                ellipse for a galaxy; fields above 120' are drawn as a field a
//                quarter as wide with every object four magnitudes fainter
void star_kernel(Kernel& K, int kind, int b, double m, double w);

// Grey map of the window: 511 x 511, row = chart y, column = chart x.
struct GreyMap {
  std::vector<std::int16_t> values = std::vector<std::int16_t>(511 * 511, 3);  // rows from y 0
  std::int16_t& at(int x, int y) { return values[static_cast<std::size_t>(y) * 511 + x]; }
  void fill(std::int16_t value) { std::fill(values.begin(), values.end(), value); }
};

// Smallest and largest magnitude drawn in a pass.
struct MagRange {
  double xm_min = 99, xm_max = 0;
  void add(double m) {
    if (m > xm_max) xm_max = m;
    if (m < xm_min) xm_min = m;
  }
};

struct Page;

// add_kernel: adds K about chart pixel (x, y) into the map (16-bit sums),
// dropping what falls outside the chart.
void add_kernel(GreyMap& map, const Kernel& K, int x, int y, int b);

// put_kernel: writes K about chart pixel (x, y) into the page where the page
// byte is smaller (north at the top), dropping what falls outside the chart.
void put_kernel(Page& page, const Kernel& K, int x, int y, int b);

// g89 / g88 of the star chart: the kernel of one object into the map (with the
// magnitude range) or into the page.
void g89(GreyMap& map, MagRange& range, int kind, int x, int y, int b, double m, double w);
void g88(Page& page, int kind, int x, int y, int b, double m, double w);

}  // namespace charts
