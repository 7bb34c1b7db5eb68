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

// The closed range a value must lie in, and the reading of a value that is
// not a plain decimal number (astro's sexagesimal hours and degrees) with the
// forms it takes, which a refusal names.
struct Quantity {
  double lo, hi;
  std::optional<double> (*parse)(std::string_view) = nullptr;  // none: a decimal number
  const char* forms = nullptr;                                 // "5:30:00 or 5.5"
};

// Any finite number (a rule of the caller's brings it into range).
inline constexpr Quantity kFinite{-std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::infinity()};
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

// True when text does not begin, after blanks and a sign, with a number as
// scanf's "%lf" would read one (a digit, a point and a digit, "inf" or "nan"):
// an answer to a prompt that converts nothing is taken as no answer.
bool no_number(std::string_view text);

// The value of text as the quantity q (read as q says, or as a decimal number);
// empty, with *why set to a message naming the value ("epoch \"1e308\"
// refused: not a number from 0 to 9999.9"), when it does not parse whole or
// lies outside q's range.
std::optional<double> read_value(std::string_view text, const char* name, const Quantity& q,
                                 std::string* why);

// The words of text: its runs of characters other than the separators.
std::vector<std::string_view> split_words(std::string_view text, std::string_view separators);

// The text as a message shows it: bytes that are not printable become '?',
// and more than 40 characters are cut, marked by "...".
std::string shown(std::string_view text);

}  // namespace mosaic
