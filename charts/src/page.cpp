// Chart page: layout, bitmap text and the GIF87a file.
#include <charts/page.h>

#include <mosaic/files.h>
#include <mosaic/guard.h>
#include <devices/giflzw.h>
#include <pgc/pgc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace charts {

// Writes outside the page are dropped silently.
void Page::set(int col, int row, int value) {
  if (col < 0 || col >= width || row < 0 || row >= height) return;
  at(col, row) = static_cast<unsigned char>(value);
}

// Built once. Entries 0 to 15 are fixed colours. Entries 16 to 143 are a grey ramp 2i−32, from 0
// up to 254. Entries 144 to 238 are black, and 239 to 255 rise by 16 per step, capped so that 255
// is white.
const std::array<unsigned char, 768>& page_palette() {
  static const std::array<unsigned char, 768> pal = [] {
    static const unsigned char plate[16][3] = {
        {0, 0, 0},     {255, 255, 255}, {255, 0, 0},     {0, 255, 0},
        {0, 0, 255},   {0, 255, 255},   {255, 0, 255},   {255, 255, 0},
        {255, 128, 0}, {128, 255, 0},   {0, 255, 128},   {0, 128, 255},
        {128, 0, 255}, {255, 0, 128},   {225, 235, 255}, {64, 255, 64}};
    std::array<unsigned char, 768> p{};
    for (int i = 0; i < 256; ++i) {
      int g = 0;
      if (i < 16) {
        for (int c = 0; c < 3; ++c) p[3 * i + c] = plate[i][c];
        continue;
      }
      if (i <= 143)
        g = 2 * i - 32;
      else if (i <= 238)
        g = 0;
      else
        g = std::min(16 * (i - 239), 255);
      p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = static_cast<unsigned char>(g);
    }
    return p;
  }();
  return pal;
}

// Modes 1 and 2 use the 16-row font for codes 33 to 126 only, so a space draws nothing. Mode 2
// turns the glyph so it reads upward. Modes −1 and −2 use f08 for codes 0 to 139, where each byte
// is one column. Any other mode draws nothing.
void qpgchar(Page& page, int x, int y, int c, int mode) {
  if (mode == 1 || mode == 2) {
    if (c < 33 || c > 126) return;
    const unsigned char* g = f16[c - 33];
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 8; ++j) {
        if (!(g[i] & (0x80 >> j))) continue;
        if (mode == 1)
          page.set(x + j, y + i, page.color);
        else
          page.set(x + i, y - j, page.color);
      }
  } else if (mode == -1 || mode == -2) {
    if (c < 0 || c > 139) return;
    const unsigned char* g = f08[c];
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 8; ++j) {
        if (!(g[i] & (0x80 >> j))) continue;
        if (mode == -1)
          page.set(x + i, y + j, page.color);
        else
          page.set(x + j, y - i, page.color);
      }
  }
}

// The advance is 9 pixels for the large font and 7 for the small one, moving upward in the turned
// modes. Other modes stack every character on the same spot.
void qpgtext(Page& page, int x, int y, const std::string& text, int mode) {
  for (unsigned char c : text) {
    qpgchar(page, x, y, c, mode);
    switch (mode) {
      case 1: x += 9; break;
      case -1: x += 7; break;
      case 2: y -= 9; break;
      case -2: y -= 7; break;
      default: break;
    }
  }
}

// Pads to 54 characters, then overwrites positions 46 to 52 with "m Field" and position 53 with a
// colon. Text after position 53 is kept.
std::string header_text(const std::string& lab) {
  std::string h = lab;
  if (h.size() < 54) h.resize(54, ' ');
  h.replace(46, 7, "m Field");
  h[53] = ':';
  return h;
}

// Fills the page with palette entry 14 and clears a 513-pixel square to 0. That square is the
// 511-pixel chart plus a one-pixel border.
void begin_page(Page& page) {
  page.qmap.fill(14);
  for (int row = Page::jk - 1; row <= Page::jk + 511; ++row)
    for (int col = Page::ik - 1; col <= Page::ik + 511; ++col) page.at(col, row) = 0;
}

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The chart pixel that ends a pick-list line: its last two numbers, after the
// pick text (column 60 on in the star chart's lines).
bool chart_pixel_of(const std::string& line, int* x, int* y) {
  // Walks back from the end to the last two space-separated words. The space before them must sit
  // at index 59 or later, so numbers inside the pick text are not taken. For example, "… 123 456"
  // yields x 123 and y 456.
  std::size_t end = line.find_last_not_of(' ');
  if (end == std::string::npos) return false;
  std::size_t sp2 = line.find_last_of(' ', end);
  if (sp2 == std::string::npos) return false;
  std::size_t e1 = line.find_last_not_of(' ', sp2);
  if (e1 == std::string::npos) return false;
  std::size_t sp1 = line.find_last_of(' ', e1);
  if (sp1 == std::string::npos || sp1 < 59) return false;
  return std::sscanf(line.c_str() + sp1, "%d %d", x, y) == 2;
}

// The picks of the copy beside the chart; the number of lines drawn.
int pick_list(Page& page, const PageText& t, bool* readable) {
  std::unique_ptr<std::FILE, FileCloser> f(mosaic::fopen_regular(t.coo, "r"));
  *readable = static_cast<bool>(f);
  if (!f) return 0;
  // The counter starts at 2, so the first line is drawn at row 36, and at most 30 lines are listed
  // (counter 2 to 31).
  int counter = 2, drawn = 0;
  std::string last;
  char buf[256];
  while (std::fgets(buf, sizeof buf, f.get())) {
    std::string line(buf);
    bool whole = !line.empty() && line.back() == '\n';
    if (whole) line.pop_back();
    // a line longer than a pick-list line is not one of ours: take its start
    if (!whole && !std::feof(f.get())) {
      int ch;
      while ((ch = std::fgetc(f.get())) != EOF && ch != '\n') {
      }
    }
    if (line.size() > t.coo_line) line.resize(t.coo_line);
    std::string shown = line.substr(0, 59);
    // `last` is set before the break, so the bottom line shows the 31st line when the list is
    // longer than 30. Otherwise it shows the final line.
    last = shown;
    if (counter > 31) break;
    page.color = 0;
    qpgtext(page, 555, 18 * counter, shown, -1);
    ++counter;
    ++drawn;
    int x = 0, y = 0;
    if (chart_pixel_of(line, &x, &y)) {
      page.color = 4;
      // The pick number is drawn in colour 4 with its top at 499 − y, so it ends just above the
      // star's row 510 − y.
      qpgtext(page, Page::ik + x - 3, Page::jk - y + 499, line.substr(0, 3), -1);
    }
  }
  if (drawn >= 1) {
    page.color = 13;
    qpgtext(page, 25, 570, last, -1);
  }
  return drawn;
}

}  // namespace

// Inverting the chart square turns the zero background into white (255) and darkens where kernels
// were put. The function returns false only when the pick list cannot be read in window mode.
bool finish_page(Page& page, const PageText& t) {
  for (int row = Page::jk; row <= Page::jk + 510; ++row)
    for (int col = Page::ik; col <= Page::ik + 510; ++col) {
      unsigned char& v = page.at(col, row);
      v = static_cast<unsigned char>(255 - v);
    }
  page.color = 0;
  qpgtext(page, 30, 18, header_text(t.lab), 1);
  qpgtext(page, 444, 562, "R.A. (South)", 1);
  qpgtext(page, 18, 400, t.ylabel, 2);

  // centre cross, then the scale bar
  for (int k = 252; k <= 258; ++k) {
    page.set(Page::ik + k, Page::jk + k, 2);
    page.set(Page::ik + 510 - k, Page::jk + k, 2);
  }
  auto chart_pixel = [&](int x, int y) { page.set(Page::ik + x, Page::jk + 510 - y, 2); };
  for (int y = 15; y >= 10; --y) chart_pixel(500, y);
  // The bar runs from x0 to 500 at height 10, with ticks 10 to 15 at both ends. For example, x0 =
  // 372.25 draws from 373 to 500 with the left tick at 372.
  int xend = static_cast<int>(std::ceil(t.x0));
  for (int x = 500; x >= xend; --x) chart_pixel(x, 10);
  for (int y = 10; y <= 15; ++y) chart_pixel(static_cast<int>(t.x0), y);
  char bar[16];
  std::snprintf(bar, sizeof bar, "%3d'", t.fi);
  page.color = 2;
  qpgtext(page, 470, 520, bar, 1);
  page.color = 0;
  page.qgif = 1;

  bool ok = true;
  if (t.igif == 1) {
    bool readable = true;
    int drawn = pick_list(page, t, &readable);
    if (!readable) {
      std::printf("cannot read the pick list %s\n", t.coo.c_str());
      ok = false;
    }
    // A pick list with at most one line drawn narrows the page again. The date then moves from 800
    // back to 400.
    if (drawn <= 1) page.qgif = 0;
  }
  char date[32] = {};
  fdate_(date);
  std::size_t n = std::strlen(date);
  // Drops the last character of the date string.
  if (n > 0) date[n - 1] = 0;
  page.color = 4;
  qpgtext(page, 400 + 400 * t.igif * page.qgif, 586, date, -1);
  return ok;
}

bool qcomp(const Page& page, const std::string& name, int igif) {
  // The image takes only the first w bytes of each full-width row. It is 392 pixels wider only
  // when igif and qgif are both 1.
  const int w = Page::narrow + 392 * igif * page.qgif;
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* mem = open_memstream(&data, &size);
  if (!mem) return false;
  const std::string head = devices::gif_head(false, w, Page::height, page_palette().data());
  std::fwrite(head.data(), 1, head.size(), mem);
  // The coder is static, so every call reuses the same one.
  static devices::LzwCoder lzw;
  lzw.Start(mem);
  for (int row = 0; row < Page::height; ++row)
    lzw.Encode(page.qmap.data() + static_cast<std::size_t>(row) * Page::width, w);
  bool ok = lzw.Finish();
  ok = std::fclose(mem) == 0 && ok;
  // The buffer filled by open_memstream is valid only after fclose, and it is freed on every path
  // past that point.
  std::unique_ptr<char, decltype(&std::free)> hold(data, &std::free);
  const std::string_view gif(data, size);
  // The one page of a run without the window takes the name of the command line.
  return ok && (igif == 0 ? mosaic::write_named_file(name, gif) : mosaic::write_file(name, gif));
}

}  // namespace charts
