// The pointing file that the pointing calibration leaves.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include <astro/sexagesimal.h>
#include <mosaic/pointfile.h>
#include <mosaic/names.h>

#include "mosaicview.h"

namespace mview {

Par readpar(mosaicview& m, const std::string& dir) {
  const auto lines = mosaic::read_point_file(dir);
  if (!lines) {
    struct stat st;
    const bool absent = lstat(mosaic::point_file(dir).c_str(), &st) != 0 && errno == ENOENT;
    return absent ? Par::missing : Par::refused;
  }
  // Each CCD's file is named from the stem: the name must be a CCD file's, "_K.fit" ending it.
  if (lines->empty() || lines->front().back() != '\n') return Par::bad_name;
  std::string l1 = lines->front();
  l1.pop_back();
  if (!mosaic::ccd_of(l1, &m.stem)) return Par::bad_name;
  std::string l2 = lines->size() > 1 ? (*lines)[1] : "";
  if (!l2.empty() && l2.back() == '\n') l2.pop_back();
  m.pointing.clear();
  const auto p = astro::pointing_line(l2, &m.refusal);
  if (!p) return Par::no_pointing;
  m.pointing = {p->ra_word, p->dec_word};
  return Par::ok;
}

}  // namespace mview
