// The pointing file that the pointing calibration leaves.
#include <cstdio>
#include <string>

#include <mosaic/guard.h>
#include <mosaic/numbers.h>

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
  // The digit is put in place for each CCD: the name must end in "_K.fit".
  if (!got1 || l1.back() != '\n') return Par::bad_name;
  l1.pop_back();
  const std::size_t n = l1.size();
  if (n < 6 || l1.compare(n - 4, 4, ".fit") != 0 || l1[n - 6] != '_' || l1[n - 5] < '1' ||
      l1[n - 5] > '4')
    return Par::bad_name;
  m.name = l1;
  m.digit = n - 5;
  if (got2 && l2.back() == '\n') l2.pop_back();
  m.pointing.clear();
  const auto p = mosaic::pointing_line(l2, &m.refusal);
  if (!p) return Par::no_pointing;
  m.pointing = {p->ra_word, p->dec_word};
  return Par::ok;
}

}  // namespace mview
