#include <algorithm>
#include <cstdio>
#include <string>

#include <mosaic/reduced.h>

#include "hdrlist.h"

namespace hdrlist {

namespace {

namespace red = mosaic::red;

// The listing's own columns of the date (its last eight characters), the
// exposure and the object; the others are the card map's.
constexpr int kDateCol = 14, kExposureCol = 24, kObjectCol = 10;

// 1-based position of the first occurrence of key anywhere in the header; 0 when it is absent.
// Not only at a card's start (mosaic::card_find): the listing takes a keyword wherever it
// stands, and counts the columns of its card from there (col_at).
std::size_t find_key(const header& head, std::string_view key) {
  std::size_t i = std::string_view(head.data(), head.size()).find(key);
  return i == std::string_view::npos ? 0 : i + 1;
}

// Length of the valid UTF-8 sequence at the start of s (1 for an ASCII byte); 0 for a byte that
// starts none: a lone continuation byte, a truncated or overlong sequence, a surrogate, a value
// beyond U+10FFFF.
std::size_t sequence(std::string_view s, char32_t& cp) {
  const unsigned char c = s[0];
  const std::size_t n = c < 0x80                 ? 1
                        : c >= 0xC2 && c <= 0xDF ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
  if (n == 0 || s.size() < n) return 0;
  cp = n == 1 ? c : c & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const unsigned char x = s[i];
    if ((x & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (x & 0x3F);
  }
  constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// `len` characters from header position `from` (1-based) on; positions past the header read as
// blanks, since a key near the end of the third block points beyond it.
std::string piece(const header& head, std::size_t from, std::size_t len) {
  const std::string_view h(head.data(), head.size());
  return columns(h.substr(std::min(from - 1, h.size())), len);
}

// Header position of column col of the card whose keyword stands at position p.
std::size_t col_at(std::size_t p, int col) { return p + static_cast<std::size_t>(col) - 1; }

void blank(header& head, std::size_t at) {
  if (at >= 1 && at <= head.size()) head[at - 1] = ' ';
}

}  // namespace

// Widths count characters, so that a line with UTF-8 in it keeps its columns. Control characters
// (escape sequences, NUL bytes) are never handed to the terminal.
std::string columns(std::string_view s, std::size_t width) {
  std::string r;
  for (std::size_t k = 0; k < width; ++k) {
    if (s.empty()) {
      r += ' ';
      continue;
    }
    char32_t cp = 0;
    const std::size_t n = sequence(s, cp);
    const bool control = cp < 0x20 || (cp >= 0x7f && cp < 0xa0);
    r += n == 0 || control ? std::string_view("?") : s.substr(0, n);
    s.remove_prefix(std::max<std::size_t>(n, 1));
  }
  return r;
}

std::string record(int n, std::string_view name, header& head) {
  const std::size_t pdate = find_key(head, "DATE-OBS");
  const std::size_t ptime = find_key(head, "TIME-OBS");
  const std::size_t pexp = find_key(head, "EXPTIME");
  const std::size_t pobj = find_key(head, "OBJECT");
  const std::size_t pra = find_key(head, "RA-OBS");
  // the quote in column 11 of the time card, and columns 10 and 11 of the object card
  blank(head, col_at(ptime, red::kValueCol));
  blank(head, col_at(pobj, kObjectCol));
  blank(head, col_at(pobj, red::kValueCol));

  char num[16];
  std::snprintf(num, sizeof num, "%3d: ", n);
  std::string r = num;
  r += columns(name, 16);
  r += piece(head, col_at(pdate, kDateCol), 8);
  r += piece(head, col_at(ptime, red::kValueCol), 9);
  r += piece(head, col_at(pexp, kExposureCol), 5);
  r += piece(head, col_at(pobj, kObjectCol), 9);
  r += piece(head, col_at(pra, red::kPointingCol), red::kPointingLen);
  // and those of the card after it
  r += piece(head, col_at(pra, mosaic::kCardLen + red::kPointingCol), red::kPointingLen);
  r += '\n';
  return r;
}

void heading(std::FILE* out) {
  std::fputs("       Filename     Obs_date_time (UT)  Exp.  object\n", out);
  std::fputs("------------------------------------------------------------\n", out);
}

}  // namespace hdrlist
