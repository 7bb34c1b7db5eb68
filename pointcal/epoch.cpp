#include <string>

#include <mosaic/frame.h>
#include <mosaic/names.h>

#include "pointcal.h"

namespace pcal {

std::optional<double> date_epoch(std::string_view text) {
  // Old headers write day/month/two-digit year: the date rule reads them as the calibration does.
  const auto d = mosaic::real_obs_date(mosaic::cut_at_zero(std::string(text.substr(0, 30))));
  if (!d) return std::nullopt;
  return mosaic::date_epoch(*d);
}

}  // namespace pcal
