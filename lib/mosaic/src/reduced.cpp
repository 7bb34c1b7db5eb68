// Readers of the reduced CCD file's header values.
#include <mosaic/reduced.h>

#include <cstdio>

namespace mosaic::red {

std::optional<long> int_value(std::span<const char> head, int k) {
  return card_int(head, k, kValueCol);
}

std::optional<double> real_value(std::span<const char> head, int k) {
  // The width is the count of columns from kValueCol through kCardLen inclusive.
  return card_real(head, k, kValueCol, kCardLen - kValueCol + 1);
}

int comment_col(std::span<const char> head, int k) {
  const std::size_t i = card_text(head, k, kValueCol, kCardLen).find('/');
  // The result is the card column of the first '/' in the value field: a slash at offset 20 gives
  // kValueCol + 20. It is 0 when the field holds no '/'.
  return i == std::string::npos ? 0 : kValueCol + static_cast<int>(i);
}

std::optional<float> sky_level(std::span<const char> head) {
  const std::string t = card_text(head, kSkyadu, kValueCol, kCardLen);
  float v = 0;
  // %f skips leading blanks and reads only the first number, ignoring any text after it. A field
  // that does not start with a number gives no value, not 0.
  if (std::sscanf(t.c_str(), "%f", &v) != 1) return std::nullopt;
  return v;
}

std::string pointing_text(std::span<const char> head, int k) {
  return cut_at_zero(card_text(head, k, kPointingCol, kPointingLen));
}

std::string centre_text(std::span<const char> head, int k, int len) {
  return cut_at_zero(card_text(head, k, kCentreCol, len));
}

std::string seeing_text(std::span<const char> head, int k) {
  // The width is the count of columns from kSeeingCol through kValueEnd inclusive.
  return cut_at_zero(card_text(head, k, kSeeingCol, kValueEnd - kSeeingCol + 1));
}

}  // namespace mosaic::red
