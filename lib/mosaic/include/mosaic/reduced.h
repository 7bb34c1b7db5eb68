// The reduced CCD file's header: which card holds what, in which columns, and
// the readers of those values.
//
// The overscan reductions write cards 1 to 33 and 72, the calibration rewrites
// cards 6, 7, 12 to 15 and 33 to 71. Several readers take values at these
// fixed places rather than by keyword, so writers and readers both name them
// from here: a card moved here moves for all of them.
//
// Numbers stand in fixed format, right-aligned to end in column 30; readers
// take them from the value field's first column on. The same holds for cards 1
// to 5 of every header the system reads (raw frames and CCD files included).
#pragma once

#include <mosaic/cards.h>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mosaic::red {

// ---- columns ------------------------------------------------------------------

constexpr int kKeyLen = 8;     // columns 1 to 8: the keyword
constexpr int kEqualsCol = 9;  // the "=" behind it
constexpr int kValueCol = 11;  // first column of a card's value field
constexpr int kValueEnd = 30;  // its last: a fixed-format number ends here
constexpr int kValueLen = kValueEnd - kValueCol + 1;
// Where the calibration reads the exposure time: "%lf" from this column on.
constexpr int kExposureCol = 20;
// The INSTRUME card's columns that the calibration scans for its camera type.
constexpr int kTypeCol = 12, kTypeLen = 9;
constexpr int kSlashCol = 32;  // the comment mark of the fixed cards

// ---- cards written by the overscan reductions ----------------------------------

constexpr int kSimple = 1;
constexpr int kBitpix = 2;
constexpr int kNaxis = 3;
constexpr int kNaxis1 = 4;
constexpr int kNaxis2 = 5;
// The camera's pointing, taken as J2000: the RA and DEC cards again under
// these keywords; their quoted values in columns 12 to 23.
constexpr int kRaObs = 6;
constexpr int kDecObs = 7;
constexpr int kPointingCol = 12;
constexpr int kPointingLen = 12;
// The CCD number, its digit in column 30 ("CCD_NO: " with a colon).
constexpr int kCcdNo = 8;
constexpr int kCcdDigitCol = 30;
// Cards kCcdNo to 29 are copies of the CCD file's cards with these keywords,
// in this order.
inline constexpr std::array<std::string_view, 22> kCopied = {
    "CCD_NO: ", "DATE-OBS", "TIME-OBS", "EXPTIME ", "RA      ", "DEC     ", "HA      ", "EPOCH   ",
    "FILTER  ", "FOCUSVAL", "OBJECT  ", "INSTRUME", "RDNOISE ", "GAIN    ", "FILENAME", "OBSERVER",
    "SITEELEV", "CAMTEMP ", "READ_SPD", "TEMPS1  ", "WEATHER0", "WEATHER3"};
// Card of the copy with keyword key (one of kCopied).
constexpr int copied(std::string_view key) {
  for (int i = 0; i < static_cast<int>(kCopied.size()); ++i)
    if (kCopied[static_cast<std::size_t>(i)] == key) return kCcdNo + i;
  return 0;
}
constexpr int kRa = copied("RA      ");
constexpr int kInstrume = copied("INSTRUME");  // the method marks in columns 27 to 30
constexpr int kRdnoise = copied("RDNOISE ");   // the amplifiers' read noises
constexpr int kGain = copied("GAIN    ");      // and gains, in columns 13-15 ... 28-30
constexpr int kObserver = copied("OBSERVER");
constexpr int kSiteelev = copied("SITEELEV");
constexpr int kWeather0 = copied("WEATHER0");
constexpr int kWeather3 = copied("WEATHER3");
// The amplifiers' values in the RDNOISE and GAIN cards: kAmpLen columns from
// each of kAmpCols, taken from columns kAmpFrom on of the CCD file's per-amplifier
// cards.
inline constexpr std::array<int, 4> kAmpCols = {13, 18, 23, 28};
constexpr int kAmpLen = 3;
constexpr int kAmpFrom = 28;
// The OPERATOR card (its first kOperatorLen columns) in the OBSERVER card, two
// columns behind a comment mark in columns kMarkFrom to kMarkTo, or from
// column kOperatorCol when there is none.
constexpr int kMarkFrom = 31, kMarkTo = 48;
constexpr int kOperatorCol = 51, kOperatorLen = 30;
// Further CCD-file cards carried beside a copied card: columns from to from +
// len - 1 of the first card with keyword key, put at column col of card k.
struct Carried {
  int k, col;
  std::string_view key;
  int from, len;
};
inline constexpr std::array<Carried, 6> kCarried = {{
    {kSiteelev, 34, "SITELAT ", 1, 23},
    {kSiteelev, 57, "SITELONG", 1, 23},
    {kWeather0, 30, "WEATHER1", kValueCol, 20},
    {kWeather0, 53, "WEATHER2", kValueCol, 21},
    {kWeather3, 30, "WEATHER4", kValueCol, 24},
    {kWeather3, 57, "WEATHER5", kValueCol, 20},
}};
constexpr int kRdnocal = 31;  // the CCD's tabulated read noises and gains, columns 12 to 44
constexpr int kGaincal = 32;
constexpr int kTableCol = 12;
constexpr int kSkyadu = 33;  // the sky level, and a note from column kNoteCol
constexpr int kNoteCol = 34;
constexpr int kEnd = mosaic::kCards;

// ---- cards written by the calibration ------------------------------------------

constexpr int kSeeing = 34;
constexpr int kA81 = 35;  // A81 to A88: the plate constants
constexpr int kA87 = 41;  // the tangent point (radians, J2000)
constexpr int kA88 = 42;
// The SEEING card's columns from here to kValueEnd, which the driver's report shows.
constexpr int kSeeingCol = 25;
// The frame centre's texts behind A87 and A88, and where the pointing cards
// carry them again.
constexpr int kCentreCol = 47;
// The centre texts once more on the DEC-OBS card, from this column.
constexpr int kObsCentreCol = 53;
// The date epoch, "(%6.1lf)", behind the pointing values of the RA and DEC cards
// and the J2000 note of the RA-OBS card.
constexpr int kEpochNoteCol = 50;
// The frame centre's ecliptic, galactic and horizontal coordinates beside the
// six cards from kBesideFrom, from column kBesideCol.
constexpr int kBesideFrom = kSkyadu;
constexpr int kBesideCol = 57;
constexpr int kExtinct = 43;
constexpr int kAirmass = 44;
constexpr int kMphase = 45;  // then the Moon's azimuth, altitude and angle
constexpr int kCtype1 = 49;  // the world-coordinate cards, 49 to 59
// A frame's own world-coordinate cards, the CRVAL1 and CTYPE1 cards and the
// three after each, are blanked in their first columns before these are written.
constexpr int kCrvalBlank = 47, kCtypeBlank = 50;
constexpr int kBlankFrom = kSkyadu;
constexpr int kBlankTo = kEnd - 1;

// ---- readers ---------------------------------------------------------------------

// The integer value of card k (1 to 5 of any header, the CCD number); empty
// when none stands in its value field.
std::optional<long> int_value(std::span<const char> head, int k);

// The real value of card k (the plate constants A81 to A88); empty when none
// stands in its value field.
std::optional<double> real_value(std::span<const char> head, int k);

// Column of the "/" that opens the comment of card k, a card whose value is a
// number (no quoted text that could hold a "/"); 0 when it has no comment.
int comment_col(std::span<const char> head, int k);

// The sky level of card kSkyadu, read as "%f" reads it; empty when the card
// holds no number.
std::optional<float> sky_level(std::span<const char> head);

// Columns 12 to 23 of card kRaObs or kDecObs (the camera's pointing as it
// wrote it), cut at a zero byte.
std::string pointing_text(std::span<const char> head, int k);

// Text of card k from the column of the centre texts, len columns (cut at
// column 80 and at a zero byte).
std::string centre_text(std::span<const char> head, int k, int len);

// Columns 25 to 30 of the SEEING card, as the calibration driver shows them.
std::string seeing_text(std::span<const char> head, int k);

}  // namespace mosaic::red
