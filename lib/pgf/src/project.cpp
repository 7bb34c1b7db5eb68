// Gnomonic projection onto the tangent plane and back, single precision: the
// by-reference twins of astro's standc and astand (astro/transforms.h), which
// the programs use, in double precision.
#include <pgf/pgf.h>

#include <cmath>

namespace {
inline float f(double v) { return static_cast<float>(v); }
}  // namespace

extern "C" void standc_(const float *rc, const float *dc, const float *ra, const float *de,
                        float *xi, float *xn) {
  const float s = f(std::sin(double(*dc)));
  const float k = f(std::cos(double(*dc)));
  const float t = f(std::tan(double(*de)));
  const float dr = *ra - *rc;
  const float cr = f(std::cos(double(dr)));
  const float sr = f(std::sin(double(dr)));
  const float den = k * cr + s * t;
  *xi = sr / den;
  *xn = (k * t - s * cr) / den;
}

extern "C" void astand_(const float *rc, const float *dc, const float *xi, const float *xn,
                        float *ra, float *de) {
  const float k = f(std::cos(double(*dc)));
  const float t = f(std::tan(double(*dc)));
  const float den = 1.0f - t * *xn;
  const float rp = f(std::atan(double((*xi / k) / den)));
  const float d = f(std::atan(double(f(std::cos(double(rp))) * (t + *xn) / den)));
  float r = rp + *rc;
  float dd = d;
  if (std::fabs(*dc - d) > 2.0f) {
    // The point lies on the far side of the pole.
    dd = -d;
    r = rp + *rc + 3.1415927f;
  }
  *ra = r;
  *de = dd;
}
