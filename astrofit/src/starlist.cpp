// The list of fitted stars "wcs.coo" of the second build.
#include <cstdio>
#include <string>

#include "astrofit/astrofit.h"

namespace astrofit {

// The image size, then the used stars of the final fit in its order: position as fitted (counted
// from 1, turned for the small cameras) and extractor magnitude.
bool write_starlist(const Astrofit& s, const std::string& name) {
  char line[96];
  std::snprintf(line, sizeof line, "# %d*%d\n", s.frame.n, s.frame.n2);
  std::string text = line;
  for (int i = 0; i < s.fit.nfit; ++i) {
    if (s.fit.xyw[i] != 1) continue;
    std::snprintf(line, sizeof line, "%8.3lf %8.3lf %5.2lf\n", s.fit.xx[i], s.fit.yy[i],
                  s.fit.vv[i]);
    text += line;
  }
  return mosaic::write_file(name, text);
}

}  // namespace astrofit
