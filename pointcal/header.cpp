#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include <astro/sexagesimal.h>
#include <mosaic/files.h>
#include <mosaic/frame.h>
#include <mosaic/pointfile.h>
#include <mosaic/reduced.h>

#include "pointcal.h"

namespace pcal {

std::string card_text(const pointcal& p, int k, int first, int last) {
  return mosaic::cut_at_zero(mosaic::card_text(p.head, k, first, last - first + 1));
}

bool read_head(pointcal& p, const std::string& name) {
  mosaic::FrameRule cards;
  cards.cards_only = true;
  const auto f = mosaic::Frame::read(name, cards);
  if (f.error() == mosaic::FrameError::missing) return false;
  if (!f) {
    std::fprintf(stderr, "pointcal: %s\n", f.refusal(name).c_str());
    return false;
  }
  std::copy(f.cards().begin(), f.cards().end(), p.head.begin());
  return true;
}

bool write_par(const pointcal& p, const std::string& name, const std::string& dir) {
  const std::string fin = mosaic::point_file(dir);
  namespace red = mosaic::red;
  const std::string text = name + "\n" + red::pointing_text(p.head, red::kRaObs) + " " +
                           red::pointing_text(p.head, red::kDecObs) + "\n";
  if (mosaic::write_file(fin, text)) return true;
  std::fprintf(stderr, "pointcal: cannot write %s\n", fin.c_str());
  return false;
}

void drop_par(const std::string& dir) {
  const std::string fin = mosaic::point_file(dir);
  struct stat st;
  // Only a regular file is ours to remove; anything else refuses the new one with a message.
  if (lstat(fin.c_str(), &st) == 0 && S_ISREG(st.st_mode)) remove_file(fin);
}

bool take_centre(pointcal& p, int k) {
  namespace red = mosaic::red;
  const int i = mosaic::card_find(p.head, "A87     ");
  // The calibration writes A88 and SEEING at their places from A87; an A87 card without room
  // for them is not its plate solution.
  const int a88 = i + (red::kA88 - red::kA87), seeing = i - (red::kA87 - red::kSeeing);
  if (!i || seeing < 1 || a88 > mosaic::kCards) return false;
  p.w[k] = 1;
  p.x[k] = astro::chs(red::centre_text(p.head, i, mosaic::kCardLen));
  p.y[k] = astro::chs(red::centre_text(p.head, a88, mosaic::kCardLen));
  // The centre texts as far as column 67.
  constexpr int shown = 21;
  std::printf("%d: %s %s  seeing:%s\n", k + 1, red::centre_text(p.head, i, shown).c_str(),
              red::centre_text(p.head, a88, shown).c_str(),
              red::seeing_text(p.head, seeing).c_str());
  return true;
}

}  // namespace pcal
