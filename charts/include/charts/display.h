// The chart in the plotting library's X window: opening it, the captions, the
// grey map, titles, marks and the cursor.
#pragma once

#include <charts/kernels.h>

#include <string>

namespace charts {

// open_window
//   Returned: true when the X window is open, with a 6.5-inch square view
//             surface, chart pixels 0..510 on both axes, equal scales and no
//             axes; false after a message when it cannot be opened
bool open_window();

// draw_captions
//   Given:    font_dir  folder of the Chinese font
//   Returned: the Chinese captions drawn: five characters below the chart,
//             five up its left side and one above it (the first pass only);
//             empty, or what went wrong with the font (nothing drawn)
std::string draw_captions(const std::string& font_dir);

// show_map: the whole grey map, white at 1, black at 20, row 0 (south) at the bottom.
void show_map(GreyMap& map);

// erase_title: draws the previous pick line at (-25, -25) and the previous
// title in the page colour, which removes both.
void erase_title(const std::string& pick, const std::string& lab);

// draw_title: the axis captions and the title lab in colour 1, height 1.
void draw_title(const char* xlabel, const char* ylabel, const std::string& lab);

// Red marks: the cross-hair through the centre (star chart) or the small
// diagonal cross (u-band chart), then the scale bar from x0 to 500 and its text.
void draw_cross_hair();
void draw_centre_cross();
void draw_scale_bar(float x0, int fi);

// Text in the window at chart coordinates, in colour ci, at the current height.
void draw_text(float x, float y, const std::string& text, int ci);
void set_height(float h);

// read_cursor: waits for a key with the cursor starting at (x, y); false when
// the device gives no cursor (the caller ends instead of asking again).
bool read_cursor(float* x, float* y, char* c);

// Rings the bell on the terminal.
void bell();

}  // namespace charts
