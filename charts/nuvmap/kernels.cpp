// u-band kernels: the same circular blob for stars and galaxies, spikes for
// stars only, the magnitude capped, and a rule of their own for narrow fields.
#include "nuvmap.h"

#include <algorithm>
#include <cmath>

namespace nuv {

void uband_kernel(charts::Kernel& K, int b, char cls, double m, double w, double cap) {
  const double mk = std::min(m, cap);
  double r = 15 + 60 / w - mk;
  if (w <= 8) r = 2 * (15 - mk) + 60 / w;
  charts::spot_kernel(K, b, mk, r, w, cls == 's');
}

void g89(charts::GreyMap& map, charts::MagRange& range, int x, int y, int b, char cls, double m,
         double w) {
  range.add(m);
  charts::Kernel K;
  uband_kernel(K, b, cls, m, w, 22.5);
  charts::add_kernel(map, K, x, y, b);
}

void g88(charts::Page& page, int x, int y, int b, char cls, double m, double w) {
  charts::Kernel K;
  uband_kernel(K, b, cls, m, w, 24.0);
  charts::put_kernel(page, K, x, y, b);
}

}  // namespace nuv
