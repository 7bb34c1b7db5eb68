// Sexagesimal text: hours or degrees written as fields of units, minutes and
// seconds, read from what users type and cameras write, and formatted for the
// cards, reports and charts. The one place of these rules for the programs.
// pgf's toms_ and itohd_, which cannot link this, take the value of the fields
// and the formatting steps from pgc/sexagesimal.h, as this file does; pgc's
// toms rounds tenths its own way; the charts' itohd splits a line into words
// its own way and reads each with sexagesimal_fields.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <mosaic/numbers.h>
#include <mosaic/reduced.h>
#include <pgc/sexagesimal.h>

namespace astro {

// Reading ---------------------------------------------------------------------

// parse_sexagesimal
//   Given:    text  hours or degrees as a user writes them
//   Returned: the value; empty for anything else
//   Notes:    the whole text: optional blanks and header quotes (') around it,
//             an optional sign that applies to every field, then D:M:S, D:M or
//             a single decimal number D (5:30:00, 5:30, 5.5, -00:30:00); D and
//             M whole, S with an optional fraction, M and S below 60. Read
//             whatever the locale says.
std::optional<double> parse_sexagesimal(std::string_view text);

// Right ascension in hours and declination in degrees as users give them:
// sexagesimal or decimal, within these ranges (the charts and formatters bring
// right ascensions from one day before to one day after into 0 to 24 hours).
inline constexpr mosaic::Quantity kHours{-24, 48, parse_sexagesimal, "5:30:00 or 5.5"};
inline constexpr mosaic::Quantity kDegrees{-90, 90, parse_sexagesimal, "5:30:00 or 5.5"};

// The sign rule of a card's sexagesimal text (card_sexagesimal).
enum class CardSign {
  none,      // no sign: a "-" is only a separator
  leading,   // negative when the first character that is not a blank is "-"
  anywhere,  // negative when the text holds a "-" anywhere
};

// The fields of a card's sexagesimal text: units, minutes, seconds and how many
// of them were read (fields not read stay 0).
struct CardFields {
  int n = 0;
  int d = 0, m = 0;
  double s = 0;
  int end[3] = {};  // where each field read ends in the text (0 for fields not read)
  double value() const { return pgc::sexagesimal_value<double>(d, m, s); }
};

// sexagesimal_fields
//   Given:    text    fields separated by blanks ("05 30 10.00", "-23 35 47.8")
//             digits  at most this many digits in each whole field (0: any)
//   Returned: its fields as "%d %d %lf" reads them: a sign before a field is
//             that field's, and the reading stops at what is no number
CardFields sexagesimal_fields(std::string_view text, int digits = 0);

// card_fields
//   Given:    text    a sexagesimal value as the camera writes it into a card
//                     ("05:30:10.00'", "-00 30 00")
//             digits  as sexagesimal_fields
//   Returned: its fields
//   Notes:    every character other than the digits, "." and "/" separates
//             fields; they are read by sexagesimal_fields, so that no sign is read.
CardFields card_fields(std::string_view text, int digits = 0);

// card_sexagesimal
//   Given:    text  as card_fields; sign  where a sign is taken from
//   Returned: the value of its fields, with that sign
double card_sexagesimal(std::string_view text, CardSign sign);

// chs
//   Given:    text   a header value; width  how many of its characters count
//   Returned: hours or degrees: card_sexagesimal of the first `width`
//             characters (up to a zero byte), sign from the leading "-"
//   Notes:    the pointing driver reads header fields of 20 characters.
double chs(std::string_view text, std::size_t width = 20);

// The pointing cards (RA, DEC, RA-OBS and DEC-OBS of a reduced CCD file) are
// read by two programs whose contracts differ, so the reader takes the rule.
// The calibration reads the whole value field; a right ascension has no sign
// there, a declination is negative when its field holds a "-" anywhere, and a
// zero byte is one more separator. The pointing driver reads the 12 columns
// the camera fills as a text, ended by a zero byte, with the sign of its
// leading "-" (as chs reads it).
struct PointingRule {
  int col, len;    // the columns read
  CardSign sign;   // where the sign is taken from
  bool zero_ends;  // a zero byte ends the text
};
inline constexpr PointingRule kFitHours{mosaic::red::kValueCol, mosaic::red::kValueLen,
                                        CardSign::none, false};
inline constexpr PointingRule kFitDegrees{mosaic::red::kValueCol, mosaic::red::kValueLen,
                                          CardSign::anywhere, false};
inline constexpr PointingRule kDriverPointing{mosaic::red::kPointingCol, mosaic::red::kPointingLen,
                                              CardSign::leading, true};

// pointing_card
//   Given:    head  the header's cards; k  the card (from 1); rule  as above
//   Returned: the hours or degrees that card k gives by the rule (0 when the
//             header has no card k)
double pointing_card(std::span<const char> head, int k, const PointingRule& rule);

// The header pointing of line 2 of the pointing file "pointcal.par": the right
// ascension and declination words as the camera's cards hold them, separated by
// blanks (a word made of quotes alone, the end of a padded card value, is none),
// and their values. Empty, with *why set, for a line that holds anything else.
struct Pointing {
  std::string ra_word, dec_word;  // the words as they stand on the line
  double ra = 0, dec = 0;         // hours and degrees
};
std::optional<Pointing> pointing_line(std::string_view line, std::string* why);

// Formatting ------------------------------------------------------------------

// toms2
//   Given:    v     hours (k = 1) or degrees (k = 0)
//   Returned: text  sign character (blank or '-') then "HH:MM:SS.sss" (hours,
//                   13 characters) or "DD:MM:SS.ss" (degrees, 12), zero ended;
//                   the buffer must hold at least toms2_size bytes
//   Notes:    hours above 24 lose 24 once, negative hours gain 24 once;
//             seconds printed as 60 carry into minutes and hours (no wrap at 24).
inline constexpr std::size_t toms2_size = 14;
void toms2(double v, char* text, int k);

// toms1
//   Same as toms2 with one decimal fewer: "HH:MM:SS.ss" (12 characters) for
//   hours, "DD:MM:SS.s" (11) for degrees; buffer of at least toms1_size bytes.
inline constexpr std::size_t toms1_size = 13;
void toms1(double v, char* text, int k);

}  // namespace astro
