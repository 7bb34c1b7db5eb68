// The overscan plot: per-row medians and final profiles of both sides, in an X window.
#include <reduce/ovbias.h>

#include <cpgplot.h>

#include <vector>

namespace reduce::ovbias {

namespace {

void panel(float y0, const char* title, const float* xd, const float* zd, const float* x,
           const char* upper, const char* lower) {
  cpgenv(-60.0f, 4156.0f, y0, y0 + 600.0f, 0, 0);
  if (title) cpglab("", "", title);
  cpgsci(3);
  cpgpt(kCcdRows, x, xd, 1);
  cpgsci(1);
  cpgpt(kCcdRows, x, zd, 1);
  cpgtext(100.0f, y0 + 500.0f, upper);
  cpgtext(2148.0f, y0 + 500.0f, lower);
}

}  // namespace

void plot_overscan(Ovbias& st) {
  std::vector<float> x(kCcdRows);
  for (int i = 0; i < kCcdRows; ++i) {
    x[static_cast<std::size_t>(i)] = static_cast<float>(i);
    // Drawn 50 below the medians, so that both curves show.
    st.zd1[static_cast<std::size_t>(i)] = st.yd1[static_cast<std::size_t>(i)] - 50;
    st.zd2[static_cast<std::size_t>(i)] = st.yd2[static_cast<std::size_t>(i)] - 50;
  }
  // The plotting library reports its own failures; the reduction goes on without the plot.
  if (cpgbeg(0, "/xw", 1, 2) != 1) return;
  cpgsch(1.5f);
  int a = xmedian(st.zd1.data(), kHalf), b = xmedian(st.zd1.data() + kHalf, kHalf);
  double y0 = (a + b) / 2.0 - 200;
  panel(static_cast<float>(y0), st.name.c_str(), st.xd1.data(), st.zd1.data(), x.data(), "gate 1",
        "gate 3");
  int m1 = xmedian(st.zd2.data(), kHalf), m2 = xmedian(st.zd2.data() + kHalf, kHalf);
  y0 = st.ccd == 4 ? m2 - 200.0 : (m1 + m2) / 2.0 - 200;
  panel(static_cast<float>(y0), nullptr, st.xd2.data(), st.zd2.data(), x.data(), "gate 2",
        "gate 4");
  cpgend();
}

}  // namespace reduce::ovbias
