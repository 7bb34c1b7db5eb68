// Header cards counted from 1.
#include <mosaic/cards.h>

#include <mosaic/numbers.h>

#include <pgc/pgc.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mosaic {

// The key is padded with blanks, or cut, to 8 characters; a position of n or more from indexpos
// counts as not found, so the result is the card number from 1, or 0.
int card_find(std::span<const char> head, std::string_view key) {
  char k8[8];
  std::memset(k8, ' ', 8);
  std::memcpy(k8, key.data(), std::min<std::size_t>(key.size(), 8));
  const int n = card_count(head);
  const int i = pgc::indexpos(head.data(), k8, n);
  return i < n ? i + 1 : 0;
}

std::string card_text(std::span<const char> head, int k, int col, int len) {
  const char* c = card(head, k);
  if (!c || col < 1 || col > kCardLen || len <= 0) return {};
  // Clamped to the card's end: a text that starts at the last column has one character.
  len = std::min(len, kCardLen - col + 1);
  return std::string(c + col - 1, static_cast<std::size_t>(len));
}

std::string cut_at_zero(std::string text) {
  if (auto z = text.find('\0'); z != std::string::npos) text.resize(z);
  return text;
}

std::optional<long> card_int(std::span<const char> head, int k, int col) {
  // Copied out, so that the number must stand in this card and not run on.
  const std::string t = card_text(head, k, col, kCardLen);
  if (t.empty()) return std::nullopt;
  const char* s = t.c_str();
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s, &end, 10);
  // Refused when no digit was read, on overflow, or beyond plus or minus 2147483647, so the value
  // fits a 32-bit int.
  if (end == s || errno == ERANGE || v > 2147483647L || v < -2147483647L) return std::nullopt;
  return v;
}

std::optional<double> card_real(std::span<const char> head, int k, int col, int len) {
  const std::string t = card_text(head, k, col, len);
  double v = 0;
  // Only the leading number counts; text behind it is ignored.
  if (std::sscanf(t.c_str(), "%lf", &v) != 1) return std::nullopt;
  return v;
}

std::optional<double> card_number(std::string_view text) {
  std::string t(text);
  // Only the first 'D' becomes 'E' ("1.5D+03" reads as 1500), so a Fortran exponent parses; the
  // rest must still parse whole.
  if (const std::size_t d = t.find('D'); d != std::string::npos) t[d] = 'E';
  return parse_number(t);
}

void card_put(std::span<char> head, int k, int col, std::string_view text) {
  char* c = card(head, k);
  if (!c || col < 1 || col > kCardLen) return;
  const int room = kCardLen - col + 1;
  const int len = static_cast<int>(std::min<std::size_t>(text.size(), room));
  std::memcpy(c + col - 1, text.data(), static_cast<std::size_t>(len));
  // One blank closes a text shorter than the room, ending an older, longer value's first column
  // after it; the columns beyond keep what they held.
  if (len < room) c[col - 1 + len] = ' ';
}

void card_printf(std::span<char> head, int k, int col, const char* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  int len = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (len < 0) return;
  // vsnprintf returns the length it would have needed, so a longer result is cut to the 255
  // characters kept in buf.
  if (len > static_cast<int>(sizeof buf) - 1) len = sizeof buf - 1;
  card_put(head, k, col, std::string_view(buf, static_cast<std::size_t>(len)));
}

void card_blank(std::span<char> head, int k, int len) {
  char* c = card(head, k);
  // The first len columns, with len kept from 0 to the card's length.
  if (c) std::memset(c, ' ', static_cast<std::size_t>(std::clamp(len, 0, kCardLen)));
}

void blank_zeros(std::span<char> head) { std::replace(head.begin(), head.end(), '\0', ' '); }

}  // namespace mosaic
