// Sun, Moon, ecliptic, horizontal and galactic coordinates, airmass, extinction.
#include <astro/sky.h>
#include <astro/transforms.h>
#include <mosaic/guard.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace astro {

namespace {

// Fraction with truncation toward zero: negative for negative x.
double frac(double x) { return x - std::trunc(x); }

double sind(double d) { return std::sin(d * cy); }
double cosd(double d) { return std::cos(d * cy); }

// Ties fclose to the File handle, so each return in redden below closes the map file.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

// frac truncates toward zero, so once the argument goes negative for dates far enough before
// 2451545 the longitude comes back in (-360, 0) rather than 0..360.
double sunlamda(double jd) {
  double n = jd - 2451545;
  double g = 360 * frac((0.9856993 * n + 357.528) / 360);
  return 360 * frac((280.46 + 0.9856474 * n + 1.915 * sind(g) + 0.02 * sind(2 * g)) / 360);
}

void moon2(double jd, double* lam, double* bet) {
  double t = (jd - 2451545) / 36525 / 360;
  // The rate a is multiplied by t, which is already divided by 360, and the whole turns are
  // dropped before the phase p is added.
  auto s = [t](double a, double p) { return sind(p + 360 * frac(a * t)); };
  double l = 218.32 + 360 * frac(481267.833 * t) + 6.29 * s(477198.85, 134.9) -
             1.27 * sind(259.2 - 360 * frac(413335.38 * t)) + 0.66 * s(890534.23, 235.7) +
             0.21 * s(954397.7, 269.9) - 0.19 * s(35999.05, 357.5) - 0.11 * s(966404.05, 186.6);
  *lam = 360 * frac(l / 360);
  double b = 5.13 * s(483202.03, 93.3) + 0.28 * s(960400.87, 228.2) - 0.28 * s(6003.18, 318.3) -
             0.17 * sind(217.6 - 360 * frac(407332.2 * t));
  b = 360 * frac(b / 360);
  // A wrapped latitude above 90 belongs on the negative side.
  if (b > 90) b -= 360;
  *bet = b;
}

// The fixed pair 0.9175 and 0.3978 act as the cosine and sine of one tilt; the right ascension
// comes out in hours, 0..24.
void lb_ad(double lam, double bet, double* ra, double* dec) {
  double r =
      std::atan2(0.9175 * cosd(bet) * sind(lam) - 0.3978 * sind(bet), cosd(lam) * cosd(bet)) / cy /
      15;
  if (r < 0) r += 24;
  *ra = r;
  *dec = std::asin(0.9175 * sind(bet) + 0.3978 * cosd(bet) * sind(lam)) / cy;
}

// Inverse of lb_ad: the same tilt with the signs of the 0.3978 terms swapped, and the longitude in
// 0..360.
void ad_lb2(double ra, double dec, double* lam, double* bet) {
  double a = ra * cx;
  double l =
      std::atan2(0.3978 * sind(dec) + 0.9175 * cosd(dec) * std::sin(a), std::cos(a) * cosd(dec)) /
      cy;
  if (l < 0) l += 360;
  *lam = l;
  *bet = std::asin(0.9175 * sind(dec) - 0.3978 * cosd(dec) * std::sin(a)) / cy;
}

void ad_azl(double ra, double dec, const Horizon& h, double* az, double* alt) {
  double ha = (h.s0 - ra) * cx;
  double s = h.cphi * cosd(dec) * std::cos(ha) + h.sphi * sind(dec);
  // s is the sine of the altitude; the clamp keeps the root real when rounding takes s just past
  // 1.
  double k = std::sqrt(std::max(0.0, 1 - s * s));
  *alt = std::atan(s / k) / cy;
  double a = std::atan2(cosd(dec) * std::sin(ha) / k,
                        (h.sphi * cosd(dec) * std::cos(ha) - h.cphi * sind(dec)) / k) /
             cy;
  if (a < 0) a += 360;
  *az = a;
}

void azl_ad(double az, double alt, const Horizon& h, double* ra, double* dec) {
  double s = h.sphi * sind(alt) - h.cphi * cosd(az) * cosd(alt);
  double k = std::sqrt(std::max(0.0, 1 - s * s));
  *dec = std::atan(s / k) / cy;
  double ha =
      std::atan2(cosd(alt) * sind(az) / k, (cosd(az) * cosd(alt) + h.cphi * s) / (h.sphi * k));
  double r = h.s0 - ha / cx;
  // The hour angle can carry the result either way across the day, so both ends are folded back
  // into 0..24.
  if (r < 0) r += 24;
  if (r > 24) r -= 24;
  *ra = r;
}

// Unlike ad_azl, ha and dec are used here directly as angles in radians. For example, at the
// zenith sz is 1 and x is 0, giving 1; at sz = 2, x = 1 and the polynomial takes off 0.0055,
// giving 1.9945.
double xmass(double ha, double dec, const Horizon& h) {
  double sz = 1 / (std::cos(ha) * std::cos(dec) * h.cphi + std::sin(dec) * h.sphi);
  double x = sz - 1;
  return 1 + x - (0.0018167 + (0.002875 + 0.0008083 * x) * x) * x;
}

// Here ra and dec are both angles in radians, not hours and degrees. The longitude is folded into
// 0..360 degrees before it is returned.
void galactic(double ra, double dec, double* l, double* b) {
  double a = ra - 282.25 * cy;
  double i = 62.6 * cy;
  double gl = std::atan2(std::sin(i) * std::sin(dec) + std::cos(dec) * std::sin(a) * std::cos(i),
                         std::cos(a) * std::cos(dec)) +
              33 * cy;
  if (gl < 0) gl += 2 * pi;
  *l = gl / cy;
  *b = std::asin(std::sin(dec) * std::cos(i) - std::sin(i) * std::cos(dec) * std::sin(a)) / cy;
}

namespace {

// Map layout: two bands of rows of 1200 cells, two caps of rows of 201 cells.
constexpr long band_south = 0, band_north = 451200, cap_north = 902400, cap_south = 1071240;
// Offsets are in bytes of 4-byte cells. Each band is 94 rows of 1200 cells, 451200 bytes, which is
// the gap between band_south and band_north.
constexpr int band_cols = 1200, band_rows = 94, cap_cells = 201;

bool read_cell(std::FILE* f, long offset, std::int32_t* v) {
  // Gives false on a failed seek as well as on a short read.
  return std::fseek(f, offset, SEEK_SET) == 0 && std::fread(v, sizeof *v, 1, f) == 1;
}

}  // namespace

MapRead redden(double l, double b, const std::string& catdir, double& ext) {
  float bs = static_cast<float>(b);
  // Low latitudes return -0.99 without opening the map.
  if (std::fabs(bs) < 10) {
    ext = -0.99;
    return MapRead::ok;
  }
  std::string path = (std::filesystem::path(catdir) / "burstein.red").string();
  File f(mosaic::fopen_regular(path, "rb"));
  if (!f) return MapRead::missing;
  // A longitude just below 360 rounds to one column past the row: use the last.
  int col = static_cast<int>(0.51 + static_cast<float>(0.5 + l / 0.3));
  col = std::clamp(col, 1, band_cols);
  long offset = -1;
  bool cap = false;
  // past the plane test the latitude is double: just beyond 62 is cap
  if (bs >= 10 && b <= 62) {
    // Rows are 0.6 degrees; b = 10 gives row 1 and b = 62 gives row 88.
    int r = static_cast<int>(0.51 + static_cast<float>(1 + (b - 10) / 0.6));
    offset = band_north + (std::clamp(r, 1, band_rows) - 1) * band_cols * 4L + (col - 1) * 4L;
  } else if (b >= -62 && bs <= -10) {
    int r = static_cast<int>(0.51 + static_cast<float>(1 + (b + 10) / -0.6));
    offset = band_south + (std::clamp(r, 1, band_rows) - 1) * band_cols * 4L + (col - 1) * 4L;
  } else if (b > 62 || b < -62) {
    cap = true;
    // the angle is single precision, its sine and cosine are not
    double t = static_cast<float>(l / 57.2958);
    double p = b > 62 ? 90 - b : 90 + b;
    // p is the distance from the pole in degrees, measured in 0.3-degree steps from the centre
    // cell 101. At the pole itself, r and c are both 101.
    int r = static_cast<int>(0.51 + static_cast<float>(101 + std::sin(t) * p / 0.3));
    int c = static_cast<int>(0.51 + static_cast<float>(101 + std::cos(t) * p / 0.3));
    r = std::clamp(r, 1, cap_cells);
    c = std::clamp(c, 1, cap_cells);
    offset = (b > 62 ? cap_north : cap_south) + (r - 1) * cap_cells * 4L + (c - 1) * 4L;
  }
  int v = 0;
  if (offset >= 0) {
    std::int32_t q;
    if (!read_cell(f.get(), offset, &q)) return MapRead::short_file;
    // Cap cells are rescaled and rounded; band cells are used as read.
    v = cap ? static_cast<int>(0.5 + 1000 * static_cast<float>(q * 0.357 / 10000 - 0.0372)) : q;
  }
  // For example, v = 10 gives 0.045.
  ext = static_cast<float>(v) * 4 / 1000 + 0.005;
  return MapRead::ok;
}

void getmxy(double a_c, double d_c, double epoch, int iy, int im, int id, double ut,
            const Horizon& h, double* phase, double* az, double* alt, double* dist) {
  double r, d, azf, altf;
  // The field centre is precessed from 2000 to epoch before its altitude and azimuth are taken, so
  // that it is compared with the Moon's place on the date.
  astprs2(a_c, d_c, 2000, &r, &d, epoch);
  ad_azl(r, d, h, &azf, &altf);
  double jd = fjd(iy, im, id) + ut / 24;
  double lam, bet, ra, dec;
  moon2(jd, &lam, &bet);
  lb_ad(lam, bet, &ra, &dec);
  ad_azl(ra, dec, h, az, alt);
  double age = lam - sunlamda(jd);
  if (age < 0) age += 360;
  *phase = age / 360 * 29.53;
  // rounding can take the cosine just past 1 for a Moon in the field
  double c = cosd(azf - *az) * cosd(altf) * cosd(*alt) + sind(altf) * sind(*alt);
  *dist = std::acos(std::clamp(c, -1.0, 1.0)) / cy;
}

}  // namespace astro
