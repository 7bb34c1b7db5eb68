// Draws the GB2312 codes given as arguments on one QGIF picture ("pgplot.gif"),
// from the fonts of the build's PLOTDATA_DIR, as the charts draw their captions:
// "han.24" at size 0 with its lower left corner at device (10, 100), then
// "han.48" at magnification 4 from (10, 10); one device pixel a font pixel.
#include <plotext/plotext.h>

#include <cpgplot.h>

#include <cstdlib>
#include <vector>

int main(int argc, char **argv) {
  std::vector<int> codes;
  for (int i = 1; i < argc; ++i) codes.push_back(std::atoi(argv[i]));
  const int n = static_cast<int>(codes.size());
  if (n == 0 || cpgopen("/QGIF") <= 0) return 1;
  cpgpap(8, 0.25f);  // 600 x 150 device pixels at 75 dpi
  cpgpage();
  float x1, x2, y1, y2;
  cpgsvp(0, 1, 0, 1);
  cpgqvp(3, &x1, &x2, &y1, &y2);
  cpgswin(0, x2 - x1, 0, y2 - y1);  // world coordinates are device pixels
  cpgsci(0);
  cpgpt1(0, 0, -1);  // begins the picture, as the chart's frame does
  cpgsci(1);
  const int size24 = 0, size48 = 4, across = 0;
  float x = 10, y = 100;
  pgxchinese_(&x, &y, codes.data(), &n, &size24, &across);
  y = 10;
  pg4chinese_(&x, &y, codes.data(), &n, &size48, &across);
  cpgclos();
  return 0;
}
