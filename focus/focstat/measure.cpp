// One focus sequence: the marked first image, then up to six more, 60 pixels to the second and
// 30 between the later ones, away from the middle column, re-centred on each.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "focstat.h"

namespace focstat {

namespace {

bool outside_margins(float cx, float cy) { return cx < 15 || cx > 4081 || cy < 15 || cy > 4017; }

// A result that is not finite is no measurement and is not printed.
void print(const Image& m) {
  if (!std::isfinite(m.adu) || !std::isfinite(m.sky) || !std::isfinite(m.seeing)) return;
  std::printf("%9.3f %9.3f %8.0f %8.1f %8.2f %8.2f\n", m.cx + 0.5f, m.cy + 0.5f, m.adu, m.sky,
              m.seeing, m.ring);
}

// Integer part of the next image's column, toward the edge on the image's side.
int next_x(float cx, float step) { return static_cast<int>(cx > 2048 ? cx + step : cx - step); }

// The mark's two integers, as "%d %d" reads them; a number past the int range is taken as
// 0, a place whose box lies outside the image.
void read_xy(const char* line, int* x, int* y) {
  int* out[2] = {x, y};
  for (int* o : out) {
    char* end;
    errno = 0;
    long n = std::strtol(line, &end, 10);
    if (end == line) return;
    *o = errno == ERANGE || n > INT_MAX || n < INT_MIN ? 0 : static_cast<int>(n);
    line = end;
  }
}

}  // namespace

bool measure(const Focstat& s, int x, int y, float sky, Image& m) {
  m.sky = sky;
  center(s, x, y, &m.cx, &m.cy, sky);
  // A box without light gives no centre; nothing that is not a number is printed as one.
  if (!std::isfinite(m.cx) || !std::isfinite(m.cy) || outside_margins(m.cx, m.cy)) return false;
  m.adu = value(s, x, y);
  see(s, &m.seeing, m.cx, m.cy, sky);
  ring(s, &m.ring, m.cx, m.cy);
  return true;
}

void sequence(const Focstat& s, const char* line) {
  std::printf("#%s", line);
  if (line[0] == '#') return;
  std::printf("# point_center(X,Y)  center_ADU  Sky     Seeing   ring_R\n");
  int x = 0, y = 0;
  read_xy(line, &x, &y);
  // Marks within 10 pixels of the edge: the centring box would leave the image.
  if (!box_inside(long(x) - 1, long(y) - 1)) return;
  Image m;
  float sky;
  getsky(s, x, y, &sky);
  if (!measure(s, x - 1, y - 1, sky, m)) return;
  print(m);

  const int y0 = static_cast<int>(m.cy + 0.5f);
  y = y0;
  x = next_x(m.cx, 60);
  for (int t = 0; t < kSteps; ++t) {
    if (!box_inside(x, y)) break;
    getsky(s, x, y, &sky);
    if (!measure(s, x, y, sky, m)) break;
    print(m);
    y = static_cast<int>(m.cy + 0.5f);
    x = next_x(m.cx, 30);
    if (y <= 14 || y > 4017 || x <= 14 || x > 4081 || std::abs(y - y0) > 5) break;
  }
}

}  // namespace focstat
