// Numbers that a user gives, read whole and in the "C" form whatever the locale.
#include <mosaic/numbers.h>

#include <charconv>
#include <cmath>
#include <system_error>

namespace mosaic {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

std::string_view trim(std::string_view s, std::string_view drop) {
  const auto b = s.find_first_not_of(drop);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(drop) - b + 1);
}

// An unsigned decimal number as the whole text; from_chars never reads the
// locale, and takes no sign of its own here (the caller has read it).
std::optional<double> unsigned_number(std::string_view s) {
  if (s.empty() || s[0] == '-' || s[0] == '+') return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The sign in front of a value: -1 or 1, and the text after it.
double take_sign(std::string_view& s) {
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    const double sign = s[0] == '-' ? -1 : 1;
    s.remove_prefix(1);
    return sign;
  }
  return 1;
}

// The shortest text of a bound, with a point whatever the locale.
std::string c_text(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

std::optional<double> parse_number(std::string_view text) {
  std::string_view s = trim(text, kBlanks);
  const double sign = take_sign(s);
  const auto v = unsigned_number(s);
  if (!v) return std::nullopt;
  return sign * *v;
}

std::optional<long long> parse_integer(std::string_view text) {
  std::string_view s = trim(text, kBlanks);
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s[0] == '-') return std::nullopt;
  }
  if (s.empty() || s[0] == '+') return std::nullopt;
  long long v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

bool no_number(std::string_view text) {
  std::string_view s = trim(text, kBlanks);
  take_sign(s);
  if (s.size() > 1 && s[0] == '.') s.remove_prefix(1);
  if (!s.empty() && s[0] >= '0' && s[0] <= '9') return false;
  // scanf reads these as numbers: they are then refused as not finite
  const auto word = [&](std::string_view w) {
    if (s.size() < w.size()) return false;
    for (std::size_t i = 0; i < w.size(); ++i)
      if ((s[i] | 0x20) != w[i]) return false;
    return true;
  };
  return !word("inf") && !word("nan");
}

std::optional<double> read_value(std::string_view text, const char* name, const Quantity& q,
                                 std::string* why) {
  const auto v = q.parse ? q.parse(text) : parse_number(text);
  if (v && *v >= q.lo && *v <= q.hi) return v;
  if (why) {
    *why = std::string(name) + " \"" + shown(text) + "\" refused: not " +
           (q.forms ? "a value" : "a number");
    if (std::isfinite(q.lo) || std::isfinite(q.hi))
      *why += " from " + c_text(q.lo) + " to " + c_text(q.hi);
    if (q.forms) *why += std::string(" (as ") + q.forms + ")";
  }
  return std::nullopt;
}

std::vector<std::string_view> split_words(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> w;
  for (std::size_t i = text.find_first_not_of(separators); i != std::string_view::npos;) {
    const std::size_t end = text.find_first_of(separators, i);
    w.push_back(text.substr(i, end == std::string_view::npos ? end : end - i));
    i = end == std::string_view::npos ? end : text.find_first_not_of(separators, end);
  }
  return w;
}

std::string shown(std::string_view text) {
  constexpr std::size_t most = 40;
  std::string s;
  for (std::size_t i = 0; i < text.size() && i < most; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    s.push_back(c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?');
  }
  if (text.size() > most) s += "...";
  return s;
}

}  // namespace mosaic
