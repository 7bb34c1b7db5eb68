#include <cstdio>

#include "pointcal.h"

namespace pcal {

std::string stem_of(std::string_view name) {
  if (name.size() <= 5) return {};
  return std::string(name.substr(0, name.size() - 5));
}

std::string ccd_name(std::string_view stem, int ccd) {
  char tail[16];
  std::snprintf(tail, sizeof tail, "_%d.fit", ccd);
  return std::string(stem) + tail;
}

std::string reduced_stem(std::string_view stem) {
  std::string r(stem);
  if (!r.empty()) r[0] = 'e';
  return r;
}

}  // namespace pcal
