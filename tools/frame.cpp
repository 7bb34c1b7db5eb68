// Plate model, star images, bias and the three frame kinds: raw mosaic frame, CCD file, reduced
// file.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <mosaic/layout.h>

#include "synth.h"
#include "util.h"

namespace synth {

// ---- plate model ----
void standc(double rc, double dc, double ra, double de, double& xi, double& xn) {
  double den = std::cos(dc) * std::cos(ra - rc) + std::sin(dc) * std::tan(de);
  xi = std::sin(ra - rc) / den;
  xn = (std::cos(dc) * std::tan(de) - std::sin(dc) * std::cos(ra - rc)) / den;
}

void astand(double rc, double dc, double xi, double xn, double& ra, double& de) {
  double t = std::tan(dc), q = 1 - xn * t;
  ra = std::atan(xi / std::cos(dc) / q);
  de = std::atan((xn + t) * std::cos(ra) / q);
  ra += rc;
  if (std::fabs(de - dc) > 2) {
    de = -de;
    ra += PI;
  }
  if (ra < 0) ra += 2 * PI;
}

// Small scale and rotation changes per CCD keep the true plates near, not at, the nominal ones.
static const double SCALE[4] = {2.0e-4, -1.0e-4, 1.5e-4, -2.5e-4};
static const double ROT[4] = {1.5e-4, -2.0e-4, 2.5e-4, -1.0e-4};

Plate true_plate(int k, double ra_h, double dec_deg) {
  // The mosaic's CCD offsets, as the calibration adds them.
  const mosaic::CcdOffset off = mosaic::ccd_offset(k, dec_deg);
  double a = ra_h + off.ra, d = dec_deg + off.de;
  // Near a pole the offset can carry a CCD past it: the same centre seen from the other side,
  // where north and east point the other way on the CCD.
  double turn = 1;
  if (std::fabs(d) > 90) {
    d = std::copysign(180.0, d) - d;
    a += 12;
    turn = -1;
  }
  a = std::fmod(a, 24.0);  // exact: a whole turn less
  if (a < 0) a += 24;
  const double n81 = -2.193e-6, n82 = 2.184e-8, n83 = 2.184e-8, n84 = 2.193e-6;
  double f = turn * (1 + SCALE[k - 1]), c = std::cos(ROT[k - 1]), s = std::sin(ROT[k - 1]);
  Plate p;
  p.a[0] = f * (c * n81 - s * n82);
  p.a[1] = f * (s * n81 + c * n82);
  p.a[2] = f * (c * n83 - s * n84);
  p.a[3] = f * (s * n83 + c * n84);
  // The tangent point sits on the pixel the calibration calls the frame centre.
  p.a[4] = -(p.a[0] * 2048 + p.a[2] * 2016);
  p.a[5] = -(p.a[1] * 2048 + p.a[3] * 2016);
  p.a[6] = a * CX;
  p.a[7] = d * CY;
  return p;
}

void sky_to_pixel(const Plate& p, double ra_h, double dec_deg, double& x, double& y) {
  double xi, xn;
  standc(p.a[6], p.a[7], ra_h * CX, dec_deg * CY, xi, xn);
  xi -= p.a[4];
  xn -= p.a[5];
  double det = p.a[0] * p.a[3] - p.a[2] * p.a[1];
  x = (p.a[3] * xi - p.a[2] * xn) / det;
  y = (p.a[0] * xn - p.a[1] * xi) / det;
}

// ---- amplifier placement ----
void place(int k, int m, int r, int s, int& R, int& C) {
  bool low = k <= 2;
  switch (m) {
    case 1:
      R = low ? 4095 - r : r;
      C = low ? 4071 - s : s;
      break;
    case 2:
      R = low ? 4095 - r : r;
      C = low ? s : 4071 - s;
      break;
    case 3:
      R = low ? r : 4095 - r;
      C = low ? 4071 - s : s;
      break;
    default:
      R = low ? r : 4095 - r;
      C = low ? s : 4071 - s;
      break;
  }
}

int move_column(int C) {
  if (C < AMP_DATA) return C;
  if (C < AMP_DATA + 2 * OVERSCAN) return CCD_DATA + (C - AMP_DATA);
  return C - 2 * OVERSCAN;
}

// ---- star images ----
constexpr double GAIN_E = 2.0;      // electrons per ADU behind the shot noise
constexpr double READ_NOISE = 4.0;  // ADU

static double phi(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// Pixel noise: normal deviates from a table of 65536 quantiles, four per random word. Twenty times
// faster than Box-Muller, and the granularity (far below 0.01 sigma) vanishes in the rounding.
class PixelNoise {
 public:
  explicit PixelNoise(uint64_t seed) : rng_(seed) {
    static const std::vector<float> table = [] {
      std::vector<float> t(65536);
      for (size_t i = 0; i < t.size(); ++i) {
        double p = (double(i) + 0.5) / 65536, z = 0;
        for (int it = 0; it < 60; ++it) {  // Newton on the normal distribution function
          double f = phi(z) - p, d = std::exp(-0.5 * z * z) / std::sqrt(2 * PI);
          double step = f / d;
          z -= std::clamp(step, -1.0, 1.0);
          if (std::fabs(step) < 1e-12) break;
        }
        t[i] = float(z);
      }
      return t;
    }();
    table_ = table.data();
  }
  float next() {
    if (left_ == 0) {
      word_ = rng_.next();
      left_ = 4;
    }
    --left_;
    float v = table_[word_ & 0xFFFF];
    word_ >>= 16;
    return v;
  }

 private:
  Rng rng_;
  const float* table_;
  uint64_t word_ = 0;
  int left_ = 0;
};

void draw_star(std::vector<float>& img, double x, double y, double flux, double fwhm) {
  const double sigma = fwhm / (2 * std::sqrt(2 * std::log(2.0)));
  double peak = flux / (2 * PI * sigma * sigma);
  int rad = int(std::ceil(sigma * std::sqrt(2 * std::log(std::max(peak / 0.05, 2.0))))) + 1;
  // CCD orientation: row rr holds reduced column rr (x = rr + 1), data column s holds reduced
  // row 4031 - s (y = 4032 - s).
  double u = x - 1, w = CCD_DATA - y;
  int r0 = std::max(0, int(std::floor(u)) - rad),
      r1 = std::min(CCD_ROWS - 1, int(std::floor(u)) + rad);
  int s0 = std::max(0, int(std::floor(w)) - rad),
      s1 = std::min(CCD_DATA - 1, int(std::floor(w)) + rad);
  if (r0 > r1 || s0 > s1) return;
  std::vector<double> gu(size_t(r1 - r0 + 1)), gw(size_t(s1 - s0 + 1));
  for (int i = r0; i <= r1; ++i)
    gu[size_t(i - r0)] = phi((i + 0.5 - u) / sigma) - phi((i - 0.5 - u) / sigma);
  for (int j = s0; j <= s1; ++j)
    gw[size_t(j - s0)] = phi((j + 0.5 - w) / sigma) - phi((j - 0.5 - w) / sigma);
  for (int i = r0; i <= r1; ++i) {
    float* row = &img[size_t(i) * CCD_DATA];
    double fu = flux * gu[size_t(i - r0)];
    for (int j = s0; j <= s1; ++j) row[j] += float(fu * gw[size_t(j - s0)]);
  }
}

void add_noise(std::vector<float>& img, uint64_t seed, int k) {
  PixelNoise noise(mix_seed(seed, uint64_t(k)));
  const float rn2 = float(READ_NOISE * READ_NOISE), g = float(1 / GAIN_E);
  for (float& v : img)
    v = std::nearbyint(v + std::sqrt(std::max(0.0f, v) * g + rn2) * noise.next());
}

bool render_ccd(const FrameOptions& o, const std::vector<Star>& cat, int k, Rendered& out) {
  Plate p = true_plate(k, o.ra_h, o.dec_deg);
  out.img.assign(size_t(CCD_ROWS) * CCD_DATA, float(o.sky));
  out.stars.clear();
  out.cat.clear();
  for (const Star& st : cat) {
    double x, y;
    sky_to_pixel(p, st.ra_h, st.dec_deg, x, y);
    if (!(x > -30 && x < RED_COLS + 31 && y > -30 && y < RED_ROWS + 31)) continue;
    bool inside = x >= 0.5 && x <= RED_COLS + 0.5 && y >= 0.5 && y <= RED_ROWS + 0.5;
    out.stars.push_back({x, y, st.mag, inside ? 1.0 : 0.0});
    out.cat.push_back(st);
    draw_star(out.img, x, y, std::pow(10.0, 0.4 * (25 - st.mag)), o.fwhm);
  }
  // CCD row rr, data column s is reduced row 4031 - s, column rr.
  if (o.calib)
    for (int rr = 0; rr < CCD_ROWS; ++rr)
      for (int s = 0; s < CCD_DATA; ++s)
        out.img[size_t(rr) * CCD_DATA + size_t(s)] *= ccd_response(k, CCD_DATA - 1 - s, rr);
  add_noise(out.img, o.seed, k);
  if (o.calib)
    for (int rr = 0; rr < CCD_ROWS; ++rr)
      for (int s = 0; s < CCD_DATA; ++s) {
        float& v = out.img[size_t(rr) * CCD_DATA + size_t(s)];
        v = std::nearbyint(v + ccd_residual(k, CCD_DATA - 1 - s, rr));
      }
  return true;
}

// Each amplifier has its own level, drifting slowly along the rows it reads out.
double bias_level(int k, int m, int r) {
  int n = 4 * (k - 1) + m;
  double base = 300 + 23.0 * ((n * 7) % 16);
  double drift = ((n % 5) - 2) * 6.0;
  return base + drift * (r / 2047.0) + 2.0 * std::sin(r / 400.0 + n);
}

void ccd_values(int k, const std::vector<float>& img, uint64_t seed, std::vector<uint16_t>& out) {
  // Which amplifier and amplifier row feed each CCD row's left and right half.
  std::vector<int> amp(size_t(CCD_ROWS) * 2), arow(size_t(CCD_ROWS) * 2);
  for (int m = 1; m <= 4; ++m)
    for (int r = 0; r < AMP_ROWS; ++r) {
      int R, C;
      place(k, m, r, 0, R, C);
      int h = C < AMP_COLS ? 0 : 1;
      amp[size_t(R) * 2 + h] = m;
      arow[size_t(R) * 2 + h] = r;
    }
  out.resize(size_t(CCD_ROWS) * CCD_COLS);
  PixelNoise noise(mix_seed(seed, 100 + uint64_t(k)));
  auto clamp16 = [](double v) { return uint16_t(std::clamp(std::nearbyint(v), 0.0, 65535.0)); };
  for (int rr = 0; rr < CCD_ROWS; ++rr) {
    const float* in = &img[size_t(rr) * CCD_DATA];
    uint16_t* o = &out[size_t(rr) * CCD_COLS];
    for (int h = 0; h < 2; ++h) {
      double b = bias_level(k, amp[size_t(rr) * 2 + h], arow[size_t(rr) * 2 + h]);
      for (int s = h * AMP_DATA; s < (h + 1) * AMP_DATA; ++s) o[s] = clamp16(in[s] + b);
      for (int s = 0; s < OVERSCAN; ++s)
        o[CCD_DATA + h * OVERSCAN + s] = clamp16(b + READ_NOISE * noise.next());
    }
  }
}

}  // namespace synth
