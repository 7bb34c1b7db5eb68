// Chart page: a 980 x 596 bitmap of palette indices with the chart, its
// frame, texts, marks and the pick list, written as a GIF87a file without the
// plotting library.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace charts {

extern const unsigned char f08[140][7];  // small font, 7 x 8, by columns, bit 7 the top row
extern const unsigned char f16[94][16];  // large font, 8 x 16, codes 33..126, by rows, bit 7 left

struct Page {
  static constexpr int width = 980;                  // bytes per row
  static constexpr int height = 596;                 // rows, row 0 at the top
  static constexpr int narrow = 588;                 // page width without the pick list
  static constexpr int ik = 40;                      // page column of chart x 0
  static constexpr int jk = 40;                      // page row of chart y 510
  std::array<unsigned char, width * height> qmap{};  // palette indices
  int color = 0;                                     // index the text routines write
  int qgif = 0;                                      // 1: pick list beside the chart (980 wide)
  unsigned char& at(int col, int row) { return qmap[static_cast<std::size_t>(row) * width + col]; }
  void set(int col, int row, int value);  // within the page only
};

// The fixed palette: plate colours 0..15, a grey ramp 16..143, black 144..238
// and a light grey ramp 239..255.
const std::array<unsigned char, 768>& page_palette();

// qpgchar: the set pixels of character code c at (x, y) in page.color, the
//          background kept. Mode 1 large upright, 2 large reading upwards,
//          -1 small upright, -2 small reading upwards. Pixels off the page are
//          not drawn.
void qpgchar(Page& page, int x, int y, int c, int mode);
// qpgtext: the characters one after the other: x += 9 (mode 1), 7 (-1);
//          y -= 9 (mode 2), 7 (-2) after each.
void qpgtext(Page& page, int x, int y, const std::string& text, int mode);

// Chart title with its superscript escapes turned into the page's header
// text: "m Field" over columns 46..52 and ":" in column 53.
std::string header_text(const std::string& lab);

// What the page shows besides the objects.
struct PageText {
  std::string lab;            // chart title
  std::string ylabel;         // vertical axis caption
  int fi = 0;                 // scale-bar length, arcminutes
  float x0 = 0;               // left end of the scale bar, chart x
  int igif = 0;               // 1 when written from the window: the pick list is shown
  std::string coo;            // pick-list copy read in that case
  std::size_t coo_line = 69;  // longest pick-list line read
};

// begin_page: fills the page pale and the chart square with its frame black.
void begin_page(Page& page);

// finish_page: turns the chart's kernel values into the grey ramp, draws the
//          texts, centre cross, scale bar, the pick list from t.coo (display
//          mode) and the date. Returns false with a message when the pick-list
//          copy cannot be read (the page is drawn without the list).
bool finish_page(Page& page, const PageText& t);

// qcomp: the page as a GIF87a file under name (588 or 980 wide, 596 high),
//        written under a temporary name and renamed; false when not written.
//        With igif 0 (no window) the name is the command line's: a device or
//        FIFO there is written straight to.
bool qcomp(const Page& page, const std::string& name, int igif);

}  // namespace charts
