// The pointing file that the pointing calibration leaves.
#include <cstdio>
#include <string>

#include <astro/sexagesimal.h>
#include <mosaic/guard.h>
#include <mosaic/names.h>

#include "mosaicview.h"

namespace mview {

namespace {

// One line with its newline, if it has one; false at the end of the file.
bool getline(std::FILE* f, std::string& line) {
  line.clear();
  int c;
  while ((c = std::getc(f)) != EOF) {
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !line.empty();
}

}  // namespace

Par readpar(mosaicview& m, const std::string& dir) {
  std::FILE* f = mosaic::fopen_regular(dir + "/pointcal.par", "rb");
  if (!f) return Par::missing;
  std::string l1, l2;
  const bool got1 = getline(f, l1), got2 = getline(f, l2);
  std::fclose(f);
  // Each CCD's file is named from the stem: the name must be a CCD file's, "_K.fit" ending it.
  if (!got1 || l1.back() != '\n') return Par::bad_name;
  l1.pop_back();
  if (!mosaic::ccd_of(l1, &m.stem)) return Par::bad_name;
  if (got2 && l2.back() == '\n') l2.pop_back();
  m.pointing.clear();
  const auto p = astro::pointing_line(l2, &m.refusal);
  if (!p) return Par::no_pointing;
  m.pointing = {p->ra_word, p->dec_word};
  return Par::ok;
}

}  // namespace mview
