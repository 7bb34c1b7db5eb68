// The match plot: predicted catalogue stars and CCD stars on the X-window device.
#include <X11/Xlib.h>
#include <cpgplot.h>

#include <algorithm>
#include <vector>

#include "astrofit/astrofit.h"

namespace astrofit {

void match_plot(const Astrofit& s, int nc, int nk) {
  int m = s.build.nshift;
  int kc = std::min(m, nc), kk = std::min(m, nk);
  std::vector<float> px(kk), py(kk), qx(kc), qy(kc);
  for (int i = 0; i < kk; ++i) {
    px[i] = (float)s.fit.wa[i];
    py[i] = (float)s.fit.wd[i];
  }
  for (int i = 0; i < kc; ++i) {
    qx[i] = (float)s.fit.xx[i];
    qy[i] = (float)s.fit.yy[i];
  }
  if (cpgbeg(0, "/xw", 1, 1) != 1) return;
  cpgenv(0, (float)s.frame.n, 0, (float)s.frame.n, 1, 1);
  if (s.build.graded_marks) {
    // Markers 27 down to 21: the brighter the star, the larger its marker.
    auto mark = [](int i) { return std::max(21, (int)(27 - 0.1 * i)); };
    cpgsci(1);
    for (int i = 0; i < kk; ++i) cpgpt(1, &px[i], &py[i], mark(i));
    cpgsci(3);
    for (int i = 0; i < kc; ++i) cpgpt(1, &qx[i], &qy[i], mark(i));
  } else {
    cpgsci(1);
    cpgpt(kk, px.data(), py.data(), 22);
    cpgsci(3);
    cpgpt(kc, qx.data(), qy.data(), 1);
  }
  cpgend();
}

std::string match_plot_display() {
  // Xlib takes the display from DISPLAY, as the plotting library's window does.
  Display* d = XOpenDisplay(nullptr);
  if (d) {
    XCloseDisplay(d);
    return "";
  }
  const std::string name = XDisplayName(nullptr);
  return name.empty() ? "no display is set" : "display \"" + name + "\" cannot be opened";
}

}  // namespace astrofit
