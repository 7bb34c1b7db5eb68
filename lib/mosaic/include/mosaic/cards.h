// Header cards: 80-byte cards back to back, counted from 1 as FITS counts them,
// columns counted from 1.
//
// A header is passed as a span of its bytes; the number of cards is its size
// over 80 (72 for a reduced CCD file, 108 or 144 for a raw frame or CCD file).
// Nothing here reads or writes outside the span or past column 80 of a card.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mosaic {

constexpr int kCardLen = 80;                    // bytes of a card
constexpr int kCards = 72;                      // cards of a reduced CCD file's header
constexpr int kHeadBytes = kCards * kCardLen;   // 5760
constexpr int kBlockCards = 36;                 // cards of a FITS header block
constexpr int kBlock = kBlockCards * kCardLen;  // 2880
// The image behind a reduced CCD file's header: rows of big-endian floats.
constexpr int kRedRows = 4032;
constexpr int kRedCols = 4096;

// Cards held by a header of these bytes.
inline int card_count(std::span<const char> head) {
  return static_cast<int>(head.size() / kCardLen);
}

// Card k (from 1) of a header (array, vector or span of its bytes); null when the
// header has no card k. Writable when the header is.
template <class H>
auto card(H&& head, int k) -> decltype(std::data(head)) {
  const std::size_t n = std::size(head) / kCardLen;
  if (k < 1 || static_cast<std::size_t>(k) > n) return nullptr;
  return std::data(head) + static_cast<std::size_t>(k - 1) * kCardLen;
}

// Card number (from 1) of the first card whose columns 1 to 8 are key, blank
// padded to 8 characters ("CCD_NO:" finds "CCD_NO: "); 0 when none is.
int card_find(std::span<const char> head, std::string_view key);

// Columns col to col + len - 1 of card k, cut at column 80; empty when the card
// or the column is outside the header. Bytes come back as they stand.
std::string card_text(std::span<const char> head, int k, int col, int len);

// Text up to its first zero byte: cards that a text routine wrote may hold one.
std::string cut_at_zero(std::string text);

// Decimal integer read from column col of card k onward, within the card;
// empty when none stands there or it does not fit an int.
std::optional<long> card_int(std::span<const char> head, int k, int col);

// Real number read from columns col to col + len - 1 of card k (leading blanks
// skipped); empty when none stands there.
std::optional<double> card_real(std::span<const char> head, int k, int col, int len);

// A number as a card's value text holds it whole: the forms parse_number reads
// (mosaic/numbers.h), and a "D" exponent, FITS's for double precision, read as
// an "E" one ("2000.0D0"); empty for anything else.
std::optional<double> card_number(std::string_view text);

// Writes text into card k from column col; the place after the text becomes a
// blank (as a written string's end mark would), nothing goes past column 80.
// Nothing is written when the card or the column is outside the header.
void card_put(std::span<char> head, int k, int col, std::string_view text);

// card_put of a printf-formatted text (at most 255 characters of it).
void card_printf(std::span<char> head, int k, int col, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));

// Blanks columns 1 to len of card k; nothing when the header has no card k.
void card_blank(std::span<char> head, int k, int len = kCardLen);

// Zero bytes (left by text writes) become blanks.
void blank_zeros(std::span<char> head);

}  // namespace mosaic
