// Names of a night's frames and the rules read from them.
//
// A raw mosaic frame is named like "d5534.0045.fits": a letter, the night
// number, the frame number. Its CCD files are "d5534.0045_1.fit" to "_4.fit";
// the reduced CCD files take "e" for the first letter of the file's own name
// ("e5534.0045_2.fit"). Folders in a path are kept and never read as a name.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mosaic {

// Position of the file's own name in a path (after the last '/').
std::size_t base_offset(std::string_view path);

// Stem of a raw frame's name: all but its last five characters (".fits");
// empty when the name is five characters or fewer.
std::string raw_stem(std::string_view raw);

// CCD file of CCD k: stem + "_k.fit" ("_k.fit" for an empty stem: the
// programs refuse a raw name without a stem before they name its CCD files).
std::string ccd_name(std::string_view stem, int k);
// The same without ".fit" (stem + "_k"), as the calibration is given it.
std::string ccd_base(std::string_view stem, int k);
// The CCD number 1 to 4 of a name that ccd_name builds, with *stem set to its
// stem; 0 (and *stem untouched) for any other name.
int ccd_of(std::string_view name, std::string* stem);

// How a frame named on a command line gets the ".fit" of its file:
enum class FitArg {
  bare,    // given without ".fit": always appended (focstat)
  either,  // with or without: a name whose third and second characters from
           // the end are "f" and "i" is taken as ending in ".fit" (focmark)
  dotted,  // appended unless a "." stands among the last five characters, the
           // very first character not counted (astrofit)
};
// The file name of the frame arg by the rule how.
std::string fit_name(std::string_view arg, FitArg how);

// True when the file's own name is a reduced one: it begins with 'e'.
bool is_reduced(std::string_view path);

// Reduced name: the first character of the file's own name becomes 'e'. Empty
// when the path has no own name or the name would be the input's own.
std::string reduced_name(std::string_view path);

// Night number: the decimal number that starts at the second character of the
// file's own name; 0 when none stands there, clamped to +-999999999.
int night_number(std::string_view path);
// Frame number: the same from the seventh character ("d5862_0022_2.fit": 22).
int frame_number(std::string_view path);

// Nights after this one take the later read-noise and gain tables and the
// later catalogue rules.
constexpr int kLastEarlyNight = 5700;
inline bool later_night(int night) { return night > kLastEarlyNight; }

// CCD 4 of an early night (idate 0: not a later night), taken in mosaic
// pointing mode, gets a catalogue window that reaches only this far north
// (degrees) and east (hours) of its centre.
constexpr double kEarlyCcd4North = 0.015, kEarlyCcd4East = 0.001;
inline bool early_ccd4(int ccdno, int idate) { return ccdno == 4 && idate == 0; }

// The mosaic's CCD frame: its two sides average 4064 pixels (4096 x 4032).
constexpr int kMosaicMeanSide = 4064;
inline bool is_mosaic(int n1, int n2) { return (n1 + n2) / 2 == kMosaicMeanSide; }

// Observing date of a DATE-OBS value text: every character but a digit is a
// separator, the first three numbers are year, month, day; a first number up to
// 1899 means day/month/two-digit year, the year taken as 1951 to 2050.
struct Date {
  int y = 0, m = 0, d = 0;
};
Date obs_date(std::string_view text);

// The date of a DATE-OBS value when it is a real one, nothing otherwise: the
// value starts with a digit (after blanks, "=" and a quote), and obs_date gives
// a month 1 to 12, a day within that month and a year from 1901 to 2099 (the
// years the Julian-date formula holds for).
std::optional<Date> real_obs_date(std::string_view text);

}  // namespace mosaic
