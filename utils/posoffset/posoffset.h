// posoffset: applies the pointing offsets that pointcal printed to a position shown on the
// telescope's display and prints the calibrated position.
#pragma once

#include <cstddef>
#include <string_view>

#include <astro/transforms.h>

namespace posoffset {

constexpr std::size_t maxarg = 39;  // longest sexagesimal argument read

// The program's state.
struct posoffset {
  double ra = 0;    // displayed, then calibrated right ascension (hours)
  double dec = 0;   // displayed, then calibrated declination (degrees)
  double dra = 0;   // header minus calibrated right ascension, arcseconds of right ascension
  double ddec = 0;  // header minus calibrated declination, arcseconds
  char c1[astro::toms1_size] = {};  // calibrated right ascension, sexagesimal text
  char c2[astro::toms1_size] = {};  // calibrated declination, sexagesimal text
};

// An offset argument in arcseconds; text that is not a number counts as 0.
double offset(const char* text);

// Subtracts the offsets from (p.ra, p.dec); a declination carried past a pole comes back on the
// other side of it, half a day away in right ascension.
void apply(posoffset& p);

// Formats p.c1 and p.c2 (the right ascension brought into 0 to 24 hours by the formatter).
void format(posoffset& p);

}  // namespace posoffset
