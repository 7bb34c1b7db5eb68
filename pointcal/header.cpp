#include <sys/stat.h>

#include <cstdio>

#include <mosaic/files.h>

#include "pointcal.h"

namespace pcal {

std::string card_text(const pointcal& p, int k, int first, int last) {
  return mosaic::cut_at_zero(mosaic::card_text(p.head, k, first, last - first + 1));
}

bool read_head(pointcal& p, const std::string& name) {
  mosaic::InFile in(name);
  if (!in.ok()) return false;
  std::array<char, mosaic::kHeadBytes> h;
  if (!in.read_exact(h.data(), h.size())) {
    std::fprintf(stderr, "pointcal: %s: header shorter than %d cards\n", name.c_str(),
                 mosaic::kCards);
    return false;
  }
  p.head = h;
  return true;
}

bool write_par(const pointcal& p, const std::string& name, const std::string& dir) {
  const std::string fin = dir + "/pointcal.par";
  const std::string text =
      name + "\n" + card_text(p, 6, 12, 23) + " " + card_text(p, 7, 12, 23) + "\n";
  if (mosaic::write_file(fin, text)) return true;
  std::fprintf(stderr, "pointcal: cannot write %s\n", fin.c_str());
  return false;
}

void drop_par(const std::string& dir) {
  const std::string fin = dir + "/pointcal.par";
  struct stat st;
  // Only a regular file is ours to remove; anything else refuses the new one with a message.
  if (lstat(fin.c_str(), &st) == 0 && S_ISREG(st.st_mode)) remove_file(fin);
}

bool take_centre(pointcal& p, int k) {
  const int i = mosaic::card_find(p.head, "A87     ");
  // The calibration writes A88 after A87 and SEEING seven cards before it; an A87 card without
  // room for them is not its plate solution.
  if (i < 8 || i + 1 > mosaic::kCards) return false;
  p.w[k] = 1;
  chs(card_text(p, i, 47, 80), &p.x[k]);
  chs(card_text(p, i + 1, 47, 80), &p.y[k]);
  std::printf("%d: %s %s  seeing:%s\n", k + 1, card_text(p, i, 47, 67).c_str(),
              card_text(p, i + 1, 47, 67).c_str(), card_text(p, i - 7, 25, 30).c_str());
  return true;
}

}  // namespace pcal
