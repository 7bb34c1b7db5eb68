#include <cstdio>
#include <memory>

#include "links.h"
#include "pointcal.h"

namespace pcal {

namespace {
struct fcloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using file = std::unique_ptr<std::FILE, fcloser>;
}  // namespace

std::string card_text(const pointcal& p, int k, int first, int last) {
  std::string s(p.head.data() + k * cardlen + first - 1, last - first + 1);
  if (auto z = s.find('\0'); z != std::string::npos) s.resize(z);
  return s;
}

bool read_head(pointcal& p, const std::string& name) {
  file f(std::fopen(name.c_str(), "rb"));
  if (!f) return false;
  std::array<char, ncard * cardlen> h;
  if (std::fread(h.data(), 1, h.size(), f.get()) != h.size()) {
    std::fprintf(stderr, "pointcal: %s: header shorter than %d cards\n", name.c_str(), ncard);
    return false;
  }
  p.head = h;
  p.havehead = true;
  return true;
}

bool write_par(const pointcal& p, const std::string& name, const std::string& dir) {
  const std::string fin = dir + "/pointcal.par";
  const std::string tmp = fin + ".tmp";
  std::string text = name + "\n" + card_text(p, 5, 12, 23) + " " + card_text(p, 6, 12, 23) + "\n";
  bool ok;
  {
    file f(std::fopen(tmp.c_str(), "wb"));
    ok = f && std::fwrite(text.data(), 1, text.size(), f.get()) == text.size();
    if (f) ok = (std::fclose(f.release()) == 0) && ok;
  }
  if (ok) ok = std::rename(tmp.c_str(), fin.c_str()) == 0;
  if (!ok) {
    std::remove(tmp.c_str());
    std::fprintf(stderr, "pointcal: cannot write %s\n", fin.c_str());
  }
  return ok;
}

bool take_centre(pointcal& p, int k) {
  int i = pgc::indexpos(p.head.data(), "A87     ", ncard);
  // The calibration writes A88 after A87 and SEEING seven cards before it; an A87 card without
  // room for them is not its plate solution.
  if (i >= ncard || i < 7 || i + 1 >= ncard) return false;
  p.w[k] = 1;
  chs(card_text(p, i, 47, 80), &p.x[k]);
  chs(card_text(p, i + 1, 47, 80), &p.y[k]);
  std::printf("%d: %s %s  seeing:%s\n", k + 1, card_text(p, i, 47, 67).c_str(),
              card_text(p, i + 1, 47, 67).c_str(), card_text(p, i - 7, 25, 30).c_str());
  return true;
}

}  // namespace pcal
