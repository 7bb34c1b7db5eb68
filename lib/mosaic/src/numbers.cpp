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

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Digits with an optional point and fraction, nothing else (the seconds).
bool digits_and_point(std::string_view s) {
  const auto p = s.find('.');
  if (p == std::string_view::npos) return all_digits(s);
  const auto whole = s.substr(0, p), frac = s.substr(p + 1);
  return (whole.empty() || all_digits(whole)) && (frac.empty() || all_digits(frac)) &&
         !(whole.empty() && frac.empty());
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

std::optional<double> parse_sexagesimal(std::string_view text) {
  // header values come with the quotes of their card around them
  std::string_view s = trim(text, " \t\r\n\v\f'");
  const double sign = take_sign(s);
  std::string_view field[3];
  int n = 0;
  for (;;) {
    const auto colon = s.find(':');
    if (n == 3) return std::nullopt;
    field[n++] = s.substr(0, colon);
    if (colon == std::string_view::npos) break;
    s.remove_prefix(colon + 1);
  }
  if (n == 1) {
    const auto v = unsigned_number(field[0]);
    if (!v) return std::nullopt;
    return sign * *v;
  }
  if (!all_digits(field[0]) || !all_digits(field[1])) return std::nullopt;
  if (n == 3 && !digits_and_point(field[2])) return std::nullopt;
  const auto d = unsigned_number(field[0]), m = unsigned_number(field[1]);
  const auto sec = n == 3 ? unsigned_number(field[2]) : std::optional<double>(0);
  if (!d || !m || !sec || *m >= 60 || *sec >= 60) return std::nullopt;
  return sign * (*d + *m / 60 + *sec / 3600);
}

std::optional<double> read_value(std::string_view text, const char* name, const Quantity& q,
                                 std::string* why) {
  const auto v = q.sexagesimal ? parse_sexagesimal(text) : parse_number(text);
  if (v && *v >= q.lo && *v <= q.hi) return v;
  if (why) {
    *why = std::string(name) + " \"" + shown(text) + "\" refused: not " +
           (q.sexagesimal ? "a value" : "a number");
    if (std::isfinite(q.lo) || std::isfinite(q.hi))
      *why += " from " + c_text(q.lo) + " to " + c_text(q.hi);
    if (q.sexagesimal) *why += " (as 5:30:00 or 5.5)";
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

std::optional<Pointing> pointing_line(std::string_view line, std::string* why) {
  std::vector<std::string_view> w;
  for (std::string_view x : split_words(line, " \t"))
    if (x.find_first_not_of('\'') != std::string_view::npos) w.push_back(x);
  if (w.size() != 2) {
    if (why)
      *why = "pointcal.par: line 2 \"" + shown(line) +
             "\" refused: the right ascension and the declination expected";
    return std::nullopt;
  }
  std::string e;
  const auto ra = read_value(w[0], "pointcal.par: right ascension", kHours, &e);
  const auto dec = ra ? read_value(w[1], "pointcal.par: declination", kDegrees, &e) : std::nullopt;
  if (!dec) {
    if (why) *why = e;
    return std::nullopt;
  }
  return Pointing{std::string(w[0]), std::string(w[1]), *ra, *dec};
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
