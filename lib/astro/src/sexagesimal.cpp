// Sexagesimal text: the readings of what users type and cameras write, and the
// formatter of the cards, reports and charts.
#include <astro/sexagesimal.h>

#include <pgc/sexagesimal.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace astro {

namespace {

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

// An unsigned decimal number as the whole text: the sign in front of the
// fields has been read already, and no blank may follow it.
std::optional<double> unsigned_number(std::string_view s) {
  if (s.empty() || !(s[0] == '.' || (s[0] >= '0' && s[0] <= '9'))) return std::nullopt;
  return mosaic::parse_number(s);
}

}  // namespace

std::optional<double> parse_sexagesimal(std::string_view text) {
  // header values come with the quotes of their card around them
  const auto b = text.find_first_not_of(" \t\r\n\v\f'");
  if (b == std::string_view::npos) return std::nullopt;
  std::string_view s = text.substr(b, text.find_last_not_of(" \t\r\n\v\f'") - b + 1);
  double sign = 1;
  if (s[0] == '-' || s[0] == '+') {
    sign = s[0] == '-' ? -1 : 1;
    s.remove_prefix(1);
  }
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
  return sign * pgc::sexagesimal_value(*d, *m, *sec);
}

CardFields sexagesimal_fields(std::string_view text, int digits) {
  char format[48] = "%d%n %d%n %lf%n";
  if (digits > 0) std::snprintf(format, sizeof format, "%%%dd%%n %%%dd%%n %%lf%%n", digits, digits);
  const std::string s(text);
  CardFields f;
  const int got = std::sscanf(s.c_str(), format, &f.d, &f.end[0], &f.m, &f.end[1], &f.s, &f.end[2]);
  f.n = got < 0 ? 0 : got;
  return f;
}

CardFields card_fields(std::string_view text, int digits) {
  std::string s(text);
  for (char& c : s)
    if (c < '.' || c > '9') c = ' ';
  return sexagesimal_fields(s, digits);
}

double card_sexagesimal(std::string_view text, CardSign sign) {
  bool negative = false;
  if (sign == CardSign::leading) {
    const auto i = text.find_first_not_of(' ');
    negative = i != std::string_view::npos && text[i] == '-';
  } else if (sign == CardSign::anywhere) {
    negative = text.find('-') != std::string_view::npos;
  }
  return (negative ? -1.0 : 1.0) * card_fields(text).value();
}

double chs(std::string_view text, std::size_t width) {
  text = text.substr(0, width);
  return card_sexagesimal(text.substr(0, text.find('\0')), CardSign::leading);
}

double pointing_card(std::span<const char> head, int k, const PointingRule& rule) {
  std::string text = mosaic::card_text(head, k, rule.col, rule.len);
  if (rule.zero_ends) text = mosaic::cut_at_zero(std::move(text));
  return card_sexagesimal(text, rule.sign);
}

std::optional<Pointing> pointing_line(std::string_view line, std::string* why) {
  std::vector<std::string_view> w;
  for (std::string_view x : mosaic::split_words(line, " \t"))
    if (x.find_first_not_of('\'') != std::string_view::npos) w.push_back(x);
  if (w.size() != 2) {
    if (why)
      *why = "pointcal.par: line 2 \"" + mosaic::shown(line) +
             "\" refused: the right ascension and the declination expected";
    return std::nullopt;
  }
  std::string e;
  const auto ra = mosaic::read_value(w[0], "pointcal.par: right ascension", kHours, &e);
  const auto dec =
      ra ? mosaic::read_value(w[1], "pointcal.par: declination", kDegrees, &e) : std::nullopt;
  if (!dec) {
    if (why) *why = e;
    return std::nullopt;
  }
  return Pointing{std::string(w[0]), std::string(w[1]), *ra, *dec};
}

namespace {

// Shared body of toms2 and toms1: hours come into the day, then the steps
// that pgf's toms_ takes too, in double precision, the units as wide as they
// come; `decimals` of the seconds for hours, one fewer for degrees.
void format_sexagesimal(double v, char* text, int k, int decimals, std::size_t size) {
  if (k == 1) {
    if (v > 24) v -= 24;
    if (v < 0) v += 24;
  }
  const int d = k == 1 ? decimals : decimals - 1;
  char buf[pgc::sexagesimal_buffer];
  std::size_t n = pgc::sexagesimal_text(v, pgc::SexagesimalLayout{1, 2, d + 3, d, false, 1e6}, buf);
  if (n > size - 1) n = size - 1;
  std::memcpy(text, buf, n);
  text[n] = '\0';
}

}  // namespace

void toms2(double v, char* text, int k) { format_sexagesimal(v, text, k, 3, toms2_size); }

void toms1(double v, char* text, int k) { format_sexagesimal(v, text, k, 2, toms1_size); }

}  // namespace astro
