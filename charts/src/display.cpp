// The X-window side of the charts, through the plotting library.
#include <charts/display.h>

#include <cpgplot.h>

#include <cstdio>

#include <plotext/plotext.h>

namespace charts {

namespace {
// GB2312 row-cell codes of the captions.
constexpr int caption_codes[13] = {1964, 3013, 308, 3647, 309,  1964, 4619,
                                   308,  2211, 309, 308,  1717, 309};
}  // namespace

// Opens a 1x1-panel device on the X window; the 0..510 square environment matches chart pixel
// coordinates, and cpgask(0) stops the library from waiting for a key between pages.
bool open_window() {
  if (cpgbeg(0, "/xw", 1, 1) != 1) {
    std::printf("\n\t cannot open the X window (is DISPLAY set?)\n\n");
    return false;
  }
  cpgask(0);
  cpgpap(6.5f, 1.0f);
  cpgsci(1);
  cpgsch(1.0f);
  cpgslw(1);
  cpgenv(0.0f, 510.0f, 0.0f, 510.0f, 1, -1);
  return true;
}

// Draws three captions from the code table: five codes along the bottom, five rotated up the left
// side, and one at the top. The first error stops the rest and is returned, with an empty string
// meaning all were drawn.
std::string draw_captions(const std::string& font_dir) {
  const int size = 0, across = 0, up = 90;
  std::string err = plotext::chinese(24, 400, -50, caption_codes, 5, size, across, font_dir);
  if (err.empty()) err = plotext::chinese(24, -45, 400, caption_codes + 5, 5, size, up, font_dir);
  if (err.empty())
    err = plotext::chinese(24, 0, 540, caption_codes + 11, 1, size, across, font_dir);
  return err;
}

// Draws the whole map as grey levels, with every argument passed by address, so map.values must
// hold 511*511 values; 1 maps to the white end and 20 to black.
void show_map(GreyMap& map) {
  const int n = 511, one = 1, irat = 1;
  const float white = 1.0f, black = 20.0f;
  pgxgray_(map.values.data(), &n, &n, &one, &n, &one, &n, &white, &black, &irat);
}

// Erasing means redrawing the same strings in colour index 0, so callers must pass the pick and
// label last drawn.
void erase_title(const std::string& pick, const std::string& lab) {
  cpgsci(0);
  cpgtext(-25.0f, -25.0f, pick.c_str());
  cpgsch(1.0f);
  cpglab("", "", lab.c_str());
}

void draw_title(const char* xlabel, const char* ylabel, const std::string& lab) {
  cpgsci(1);
  cpgsch(1.0f);
  cpglab(xlabel, ylabel, lab.c_str());
}

// Draws two lines through the chart's middle at 255.5, each spanning the full 0..511 square.
void draw_cross_hair() {
  const float x1[2] = {0, 511}, y1[2] = {255.5f, 255.5f};
  const float x2[2] = {255.5f, 255.5f}, y2[2] = {0, 511};
  cpgsci(2);
  cpgline(2, x1, y1);
  cpgline(2, x2, y2);
}

void draw_centre_cross() {
  const float x1[2] = {252, 258}, y1[2] = {252, 258};
  const float x2[2] = {252, 258}, y2[2] = {258, 252};
  cpgsci(2);
  cpgline(2, x1, y1);
  cpgline(2, x2, y2);
}

// The bar runs from x0 to 500 with end ticks up to y 15, and it is labelled with fi followed by a
// prime.
void draw_scale_bar(float x0, int fi) {
  const float sx[4] = {500, 500, x0, x0}, sy[4] = {15, 10, 10, 15};
  cpgsci(2);
  cpgline(4, sx, sy);
  char bar[16];
  std::snprintf(bar, sizeof bar, "%3d'", fi);
  cpgtext(450.0f, 15.0f, bar);
}

void draw_text(float x, float y, const std::string& text, int ci) {
  cpgsci(ci);
  cpgtext(x, y, text.c_str());
}

void set_height(float h) { cpgsch(h); }

// Returns true only when the library reports 1; x, y and c then hold the cursor position and the
// key.
bool read_cursor(float* x, float* y, char* c) { return cpgcurs(x, y, c) == 1; }

void bell() {
  std::printf("\a");
  std::fflush(stdout);
}

}  // namespace charts
