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

std::size_t base_start(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// The reduction names its output after the file's own name, not a folder of its path.
std::string reduced_stem(std::string_view stem) {
  std::string r(stem);
  const std::size_t b = base_start(r);
  if (b < r.size()) r[b] = 'e';
  return r;
}

}  // namespace pcal
