// Chart frame: catalogue window, projection onto chart pixels and back, the
// position-line parser and the small rules the keys share.
#include <charts/chart.h>

#include <astro/sexagesimal.h>
#include <astro/transforms.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace charts {

namespace {

// Sine of the declination of the standard coordinates (xi, eta) about a centre
// at declination d (radians).
double sin_dec(double d, double xi, double eta) {
  return (std::sin(d) + eta * std::cos(d)) / std::sqrt(1 + xi * xi + eta * eta);
}

}  // namespace

// The window holds every position that i_star puts on the chart, corners
// included: near a pole the chart's square reaches far beyond the centre's
// declination plus or minus half the field.
void chart_window(ChartFrame& f) {
  const double t = f.w_de / 120;
  f.hs = t * astro::cy;
  f.hs2 = 255 / f.hs;
  f.a_c = f.rc * astro::cx;
  f.d_c = f.dc * astro::cy;
  f.cosdc = std::max(std::cos(f.d_c), 0.05);
  // Standard coordinates of chart pixels -1 to 511 (before truncation).
  const double x[2] = {f.hs - 510.5 / f.hs2, f.hs + 1.5 / f.hs2};
  const double y[2] = {f.hs - 511.5 / f.hs2, f.hs + 0.5 / f.hs2};
  const double d = f.d_c;
  // Declination is extreme at a corner, at the middle of the upper or lower
  // edge, where a side edge passes closest to the pole, or at the pole itself.
  double lo = 1, hi = -1;
  auto take = [&](double xi, double eta) {
    double s = sin_dec(d, xi, eta);
    lo = std::min(lo, s);
    hi = std::max(hi, s);
  };
  for (double eta : y) {
    take(0, eta);
    for (double xi : x) take(xi, eta);
  }
  const double sd = std::sin(d), cd = std::cos(d);
  if (sd != 0)
    for (double xi : x)
      if (double eta = cd / sd * (1 + xi * xi); eta > y[0] && eta < y[1]) take(xi, eta);
  const bool pole = sd != 0 && cd / sd >= y[0] && cd / sd <= y[1];
  // a hair beyond, so that rounding never decides at the edge
  const double hair = 1e-7;
  f.up_d = pole && sd > 0 ? 90.0 : std::min(std::asin(hi) / astro::cy + hair, 90.0);
  f.dn_d = pole && sd < 0 ? -90.0 : std::max(std::asin(lo) / astro::cy - hair, -90.0);
  // Right ascension is extreme at a corner while the pole is off the chart.
  double h = 0;
  for (double eta : y) {
    double den = cd - eta * sd;
    if (!(den > 0)) {
      h = 12 * astro::cx;
      break;
    }
    h = std::max({h, std::atan(-x[0] / den), std::atan(x[1] / den)});
  }
  h = h / astro::cx + hair;
  if (!(h >= 0 && h < 12)) h = 12;
  f.up_a = f.rc + h;
  if (f.up_a >= 24) f.up_a -= 24;
  f.dn_a = f.rc - h;
  if (f.dn_a < 0) f.dn_a += 24;
}

namespace {

// Truncation towards zero into a chart pixel; values that cannot be a chart
// pixel are kept out of the 16-bit range's overflow.
std::int16_t pixel_of(double v) {
  if (!(v > -32768 && v < 32768)) return v > 0 ? 32767 : -32768;
  return static_cast<std::int16_t>(static_cast<int>(v));
}

bool on_chart(double v) { return v > -1 && v < chart_pixels; }

}  // namespace

int i_star(std::int16_t* px, std::int16_t* py, double ra, double dec, const ChartFrame& f) {
  double xi, eta;
  astro::standc(f.a_c, f.d_c, ra * astro::cx, dec * astro::cy, &xi, &eta);
  double vx = 0.5 + (f.hs - xi) * f.hs2;
  double vy = 510.5 + (eta - f.hs) * f.hs2;
  *px = pixel_of(vx);
  *py = pixel_of(vy);
  return on_chart(vx) && on_chart(vy) ? 1 : 0;
}

void chart_position(double x, double y, const ChartFrame& f, double* ra, double* dec) {
  double xi = f.hs - x / f.hs2;
  double eta = (y - chart_max) / f.hs2 + f.hs;
  double a, d;
  astro::astand(f.a_c, f.d_c, xi, eta, &a, &d);
  *ra = a / astro::cx;
  *dec = d / astro::cy;
}

void itohd(const char* text, double* ra, double* dec, double* ep) {
  *ra = *dec = *ep = 0;
  std::string s(text, strnlen(text, line_max));
  for (char& ch : s)
    if (const auto c = static_cast<unsigned char>(ch); c <= ',' || c >= 128) ch = ' ';
  std::size_t start[3];
  int words = 0;
  for (std::size_t i = 0; i < s.size() && words < 3; ++i)
    if (s[i] != ' ' && (i == 0 || s[i - 1] == ' ')) start[words++] = i;
  const bool negative = s.find('-') != std::string::npos;
  std::replace(s.begin(), s.end(), ':', ' ');
  // a word runs on to the start of the next one
  auto word = [&](int w) {
    const std::size_t end = w + 1 < words ? start[w + 1] : s.size();
    return std::string_view(s).substr(start[w], end - start[w]);
  };
  if (words == 0) return;
  *ra = astro::sexagesimal_fields(word(0)).value();
  if (words < 2) return;
  const astro::CardFields d = astro::sexagesimal_fields(word(1));
  *dec = pgc::sexagesimal_value<double>(std::fabs(d.d), d.m, d.s);
  if (negative) *dec = -*dec;
  if (words < 3) return;
  std::sscanf(s.c_str() + start[2], "%lf", ep);
}

StarList::StarList(std::size_t capacity, bool numbers)
    : aa(capacity),
      dd(capacity),
      ee(capacity),
      no(numbers ? capacity : 0),
      mx(capacity),
      my(capacity) {}

void StarList::put(double ra, double dec, std::int16_t e, std::int32_t number, std::int16_t x,
                   std::int16_t y, std::size_t most) {
  const std::size_t i = std::min(static_cast<std::size_t>(n), capacity() - 1);
  aa[i] = ra;
  dd[i] = dec;
  ee[i] = e;
  if (!no.empty()) no[i] = number;
  mx[i] = x;
  my[i] = y;
  n = static_cast<int>(std::min(i + 1, most));
}

int nearest_star(const StarList& s, float x, float y) {
  float best = 10000;
  int k = -1;
  for (int i = 0; i < s.n; ++i) {
    float dx = s.mx[i] - x, dy = s.my[i] - y;
    float d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      k = i;
    }
  }
  return best <= 99 ? k : -1;
}

double grown_field(double w_de) {
  int w = static_cast<int>(1.05 * w_de + 0.5);
  if (w == w_de) ++w;
  return w;
}

double shrunk_field(double w_de) {
  int w = static_cast<int>(w_de / 1.05 + 0.5);
  if (w == w_de) --w;
  return w;
}

bool fits_field(const std::string& text, std::size_t max) { return text.size() <= max; }

}  // namespace charts

namespace charts {

std::optional<std::string> read_answer(const char* prompt, std::size_t max) {
  std::printf("%s", prompt);
  std::fflush(stdout);
  // Read no further than the answer and a carriage return: a line without an
  // end (a device as standard input) would be read for ever.
  std::string line;
  int c;
  while (line.size() <= max && (c = std::getchar()) != EOF && c != '\n')
    line.push_back(static_cast<char>(c));
  // The end of the input is no answer: taken as an empty one it would draw
  // (and record) a chart nobody asked for.
  if (line.empty() && c == EOF) {
    std::printf("no answer: end of input\n");
    return std::nullopt;
  }
  if (!line.empty() && line.back() == '\r') {
    // one beyond the answer is its line end's only when the newline follows
    if (line.size() <= max || (c = std::getchar()) == '\n' || c == EOF) line.pop_back();
  }
  if (line.size() <= max) return line;
  std::printf("answer longer than %zu characters refused\n", max);
  return std::nullopt;
}

}  // namespace charts
