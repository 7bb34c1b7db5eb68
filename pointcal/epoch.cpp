#include <string>

#include <mosaic/names.h>

#include "pointcal.h"

namespace pcal {

std::optional<double> date_epoch(std::string_view text) {
  // Old headers write day/month/two-digit year: the date rule reads them as the calibration does.
  const auto d = mosaic::real_obs_date(mosaic::cut_at_zero(std::string(text.substr(0, 30))));
  if (!d) return std::nullopt;
  double e = d->y + (d->m - 1) / 12.0 + (d->d - 1) / 30.0 / 12.0;
  return 0.1 * static_cast<int>(10 * e + 0.5);
}

}  // namespace pcal
