// posoffset: applies the pointing offsets that pointcal printed to a position shown on the
// telescope's display and prints the calibrated position.
#pragma once

#include <cstddef>
#include <string_view>

#include <astro/sexagesimal.h>
#include <mosaic/numbers.h>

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

// The offsets: arcseconds, at most half a turn either way (a pointing error is
// far less; the result then stays within one turn of the sky).
inline constexpr mosaic::Quantity kOffset{-648000, 648000};

// The four arguments into p: displayed right ascension (hours) and declination
// (degrees) with fields separated by anything but digits, "." and "/" ("05 30 10.0",
// "-00:30:00", "1h00m", or a decimal 5.5), and the two offsets in arcseconds, a number
// at the start of the text ("20arcsec"). False, after a message on standard error
// naming the argument, when one holds no digit, a field does not fit its place,
// digits or a sign would be dropped, or the value is out of range.
bool read_args(posoffset& p, char** argv);

// Subtracts the offsets from (p.ra, p.dec); a declination carried past a pole comes back on the
// other side of it, half a day away in right ascension; the right ascension is brought into 0
// to 24 hours.
void apply(posoffset& p);

// Formats p.c1 and p.c2 (the right ascension brought into 0 to 24 hours by the formatter; one
// that rounds to 24 h reads 00:00:00.00).
void format(posoffset& p);

}  // namespace posoffset
