/*
 * Gives the offset pair for CCD 1 to 4, its first part divided by the cosine of dec taken in
 * degrees; any other number gives a value-initialised pair.
 */
#include <mosaic/layout.h>

#include <cmath>

namespace mosaic {

CcdOffset ccd_offset(int k, double dec) {
  const double cd = std::cos(dec * (3.141592653589793 / 180));
  const float t1 = float(0.018557 / cd), t2 = 0.26568899f, t3 = float(0.0003694444444444445 / cd),
              t4 = 0.0075f;
  switch (k) {
    case 1: return {float(t1 + t3), float(t2 - t4)};
    case 2: return {t1, -t2};
    case 3: return {-t1, t2};
    case 4: return {-float(t1 + t3), -float(t2 - t4)};
    default: return {};
  }
}

}  // namespace mosaic
