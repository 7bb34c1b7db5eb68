// Shows a grey ramp on the X window, says "ready" and keeps it shown until its standard
// input ends: the capture may take long on a loaded machine.
#include <plotext/plotext.h>

#include <cpgplot.h>

#include <cstdio>
#include <vector>

int main() {
  if (cpgopen("/XWINDOW") <= 0) return 1;
  cpgask(0);
  cpgpap(6, 0.5f);
  cpgpage();
  cpgsvp(0.1f, 0.9f, 0.2f, 0.8f);
  cpgswin(0, 1, 0, 1);
  cpgbox("BC", 0, 0, "BC", 0, 0);  // begins the picture
  const int n1 = 256, n2 = 4, one = 1, irat = 1;
  std::vector<short> ramp(n1 * n2);
  for (int r = 0; r < n2; ++r)
    for (int i = 0; i < n1; ++i) ramp[r * n1 + i] = short(i);
  const float white = 0, black = 255;
  pgxgray_(ramp.data(), &n1, &n2, &one, &n1, &one, &n2, &white, &black, &irat);
  cpgupdt();
  std::puts("ready");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return 0;
}
