// The match plot: predicted catalogue stars and CCD stars on the X-window device.
#include <cpgplot.h>

#include <algorithm>
#include <vector>

#include "astrofit.h"

namespace astrofit {

void match_plot(const Astrofit& s, int nc, int nk) {
  int m = s.build.nshift;
  int kc = std::min(m, nc), kk = std::min(m, nk);
  std::vector<float> px(kk), py(kk), qx(kc), qy(kc);
  for (int i = 0; i < kk; ++i) {
    px[i] = (float)s.wa[i];
    py[i] = (float)s.wd[i];
  }
  for (int i = 0; i < kc; ++i) {
    qx[i] = (float)s.xx[i];
    qy[i] = (float)s.yy[i];
  }
  if (cpgbeg(0, "/xw", 1, 1) != 1) return;
  cpgenv(0, (float)s.n, 0, (float)s.n, 1, 1);
  cpgsci(1);
  cpgpt(kk, px.data(), py.data(), 22);
  cpgsci(3);
  cpgpt(kc, qx.data(), qy.data(), 1);
  cpgend();
}

}  // namespace astrofit
