// Numbers that a user gives: command-line arguments and answers to prompts.
//
// A value is read whole (blanks around it aside), with a point before its
// fraction whatever the locale says, and must be finite and within the range of
// what it stands for; anything else is refused with a message that names it.
// A value that is read only in part ("5,5" read as 5) or a word that is no
// number at all (read as 0) would otherwise pass on silently as a wrong value.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mosaic {

// The closed range a value must lie in and whether it may be written in
// sexagesimal form (hours or degrees with minutes and seconds).
struct Quantity {
  double lo, hi;
  bool sexagesimal = false;
};

// Any finite number (a rule of the caller's brings it into range).
inline constexpr Quantity kFinite{-std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::infinity()};
// Right ascension in hours: the charts and formatters bring values from one
// day before to one day after into 0 to 24 hours.
inline constexpr Quantity kHours{-24, 48, true};
// Declination in degrees.
inline constexpr Quantity kDegrees{-90, 90, true};
// An epoch in years: what the charts print with "%6.1lf" and whose Julian
// date the precession works out.
inline constexpr Quantity kEpoch{0, 9999.9};

// A decimal number as the whole text: optional blanks around it, an optional
// sign, digits with an optional point and fraction, an optional exponent.
// Empty for anything else, and for a value that is not finite or overflows.
std::optional<double> parse_number(std::string_view text);

// A whole number as the whole text (blanks around it, optional sign); empty
// for anything else or beyond the range of long long.
std::optional<long long> parse_integer(std::string_view text);

// Hours or degrees as the whole text: optional blanks and header quotes (')
// around it, an optional sign that applies to every field, then D:M:S, D:M or
// a single decimal number D (5:30:00, 5:30, 5.5, -00:30:00); D and M whole, S
// with an optional fraction, M and S below 60. Empty for anything else.
std::optional<double> parse_sexagesimal(std::string_view text);

// The value of text as the quantity q (sexagesimal or decimal as q allows);
// empty, with *why set to a message naming the value ("epoch \"1e308\"
// refused: not a number from 0 to 9999.9"), when it does not parse whole or
// lies outside q's range.
std::optional<double> read_value(std::string_view text, const char* name, const Quantity& q,
                                 std::string* why);

// The words of text: its runs of characters other than the separators.
std::vector<std::string_view> split_words(std::string_view text, std::string_view separators);

// The header pointing of line 2 of the pointing file "pointcal.par": the right
// ascension and declination words as the camera's cards hold them, separated by
// blanks (a word made of quotes alone, the end of a padded card value, is none),
// and their values. Empty, with *why set, for a line that holds anything else.
struct Pointing {
  std::string ra_word, dec_word;  // the words as they stand on the line
  double ra = 0, dec = 0;         // hours and degrees
};
std::optional<Pointing> pointing_line(std::string_view line, std::string* why);

// The text as a message shows it: bytes that are not printable become '?',
// and more than 40 characters are cut, marked by "...".
std::string shown(std::string_view text);

}  // namespace mosaic
