// The pointing offset file and the in-place rewrite of the header.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astrofit.h"

namespace astrofit {

bool read_shift(double& ra, double& de) {
  std::FILE* f = std::fopen("shift.tav", "r");
  if (!f) return false;
  // A file that does not hold two numbers is as good as none.
  bool ok = std::fscanf(f, "%lf %lf", &ra, &de) == 2 && std::isfinite(ra) && std::isfinite(de);
  std::fclose(f);
  return ok;
}

bool write_shift(double ra, double de) {
  const char* tmp = "shift.tav.tmp";
  std::FILE* f = std::fopen(tmp, "w");
  if (!f) return false;
  bool ok = std::fprintf(f, "%6.1lf%6.1lf\n", ra, de) > 0;
  ok = (std::fclose(f) == 0) && ok;
  if (ok && std::rename(tmp, "shift.tav") == 0) return true;
  std::remove(tmp);
  return false;
}

void rewrite_head(Astrofit& s) {
  for (char& c : s.head)
    if (c == 0) c = ' ';
  std::FILE* f = std::fopen(s.f1.c_str(), "r+b");
  bool ok = f != nullptr;
  if (ok) ok = std::fwrite(s.head.data(), 1, HEADBYTES, f) == (size_t)HEADBYTES;
  if (f) ok = (std::fclose(f) == 0) && ok;
  if (!ok) throw Finish{"astrofit: " + s.f1 + ": header could not be rewritten\n", 1};
  std::printf(" re_write fits head !\n");
}

}  // namespace astrofit
