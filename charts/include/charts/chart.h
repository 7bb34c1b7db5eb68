// Chart engine: the 511 x 511 chart about a J2000 centre, its catalogue window,
// the projection of catalogue positions onto chart pixels, the position-line
// parser and the chart star list. Shared by starmaptav, starmap and nuvmap.
#pragma once

#include <astro/zonefile.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace charts {

inline constexpr int chart_pixels = 511;  // chart pixels 0..510 on both axes
inline constexpr int chart_max = 510;
inline constexpr std::size_t line_max = 79;  // a position line or a typed answer
inline constexpr std::size_t name_max = 29;  // an output file name
inline constexpr std::size_t lab_max = 69;   // a chart title

// Centre, field and catalogue window of one chart pass. Angles double precision.
struct ChartFrame {
  double rc = 0, dc = 0;      // chart centre, J2000: hours, degrees
  double w_de = 30;           // field width, arcminutes
  double a_c = 0, d_c = 0;    // the centre in radians
  double hs = 0;              // half field, radians
  double hs2 = 0;             // chart pixels per radian
  double cosdc = 1;           // cosine of the centre declination, at least 0.05
  double up_d = 0, dn_d = 0;  // declination limits of the window, degrees
  double up_a = 0, dn_a = 0;  // right-ascension limits, hours in 0..24 (dn_a > up_a: crosses 0 h)
};

// chart_window
//   Given:    f.rc, f.dc, f.w_de
//   Returned: every other member of f
//   Notes:    the window holds every position that i_star puts on the chart
//             (pixels -1 to 511 before truncation), the chart's corners and a
//             pole on the chart included; with a pole on the chart the
//             right-ascension half width is 12 hours.
void chart_window(ChartFrame& f);

// i_star
//   Given:    ra (hours), dec (degrees), J2000; the frame f
//   Returned: *px, *py  chart pixel (conversions truncate towards zero)
//             1 when both lie in 0..510, else 0
int i_star(std::int16_t* px, std::int16_t* py, double ra, double dec, const ChartFrame& f);

// chart_position
//   Given:    x, y  chart pixel (may be fractional); the frame f
//   Returned: *ra (hours), *dec (degrees) of that pixel, J2000
//   Notes:    the inverse of i_star through astand; the new-centre key uses it.
void chart_position(double x, double y, const ChartFrame& f, double* ra, double* dec);

// itohd
//   Given:    text  a position line "hh:mm:ss.s dd:mm:ss.s [epoch]"; only its
//                   first 79 characters are read
//   Returned: *ra (hours), *dec (degrees), *ep (0 when the line has none)
//   Notes:    characters up to "," and bytes of 128 or more separate words;
//             a "-" anywhere makes the declination negative; a field that is
//             missing or does not parse counts as 0. Each word's fields are
//             read by astro::sexagesimal_fields.
void itohd(const char* text, double* ra, double* dec, double* ep);

// Chart star list: parallel arrays of one fixed capacity, in reading order.
struct StarList {
  std::vector<double> aa;        // RA at the chart epoch, hours
  std::vector<double> dd;        // Dec at the chart epoch, degrees
  std::vector<std::int16_t> ee;  // magnitude field as stored (sign = class)
  std::vector<std::int32_t> no;  // catalogue number (empty when the catalogue has none)
  std::vector<std::int16_t> mx;  // chart pixel x
  std::vector<std::int16_t> my;  // chart pixel y
  int n = 0;                     // count (nstarmap)
  StarList(std::size_t capacity, bool numbers);
  std::size_t capacity() const { return aa.size(); }
  // Stores an entry in the slot of the count, or in the last slot once the
  // list is full (each further entry then replaces it); the count grows up to
  // most (the capacity, or one less where the last slot is a spare).
  void put(double ra, double dec, std::int16_t e, std::int32_t number, std::int16_t x,
           std::int16_t y, std::size_t most);
};

// Bytes a chart pass asked of the zone files, and bytes of the records that
// fell inside the catalogue window (the benchmark's ratios).
using ReadStats = astro::ZoneStats;

// Pixel distance rule of the keys: index of the nearest star to (x, y), the
// first of equally near ones, or -1 when none lies within a squared distance
// of 99 (single precision, from a start of 10000).
int nearest_star(const StarList& s, float x, float y);

// New field of the keys "9" (grow) and "3" (shrink): 5 % larger or smaller,
// rounded, and at least one arcminute different.
double grown_field(double w_de);
double shrunk_field(double w_de);

// text copied into a bounded field: false (nothing copied) when it is longer
// than max characters.
bool fits_field(const std::string& text, std::size_t max);

}  // namespace charts

namespace charts {

// read_answer
//   Given:    max  longest answer taken
//   Returned: one line of standard input without its line end (a last line
//             without one is an answer too); nothing, after a message, at the
//             end of input before the answer, or for a longer line, of which
//             no more than max + 2 characters are read
std::optional<std::string> read_answer(const char* prompt, std::size_t max);

}  // namespace charts
