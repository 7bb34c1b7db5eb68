// The arguments as the pointing driver reads them, so that a position can be typed as the
// telescope's display shows it; refused only where that reading would pass on a wrong number
// without a word.
#include <cstdio>
#include <string>

#include "posoffset.h"

namespace posoffset {

namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kKept = "./0123456789";  // what the reading keeps of a position

bool digit(std::string_view t, std::size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; }

// A value, or why the text gives none.
struct Reading {
  std::optional<double> v;
  std::string fault;
};

Reading refused(std::string fault) { return {std::nullopt, std::move(fault)}; }

// What a reading leaves behind is dropped: harmless unless it holds a digit other than 0.
std::string dropped(std::string_view rest) {
  if (rest.find_first_of("123456789") == npos) return "";
  return "\"" + mosaic::shown(rest) + "\" would be dropped";
}

// A displayed position as the driver's chs reads it over the whole argument: the sign from the
// first character that is not a blank (nor the quote of a header value), every character but
// ".", "/" and the digits a blank, then "%d %d %lf". A lone decimal number (5.5) is read whole.
Reading position(std::string_view t, const char* unit) {
  if (t.find_first_of(kDigits) == npos) return refused("no digit");
  if (t.find(',') != npos) return refused("a comma (the decimal point is \".\")");
  // a sign that the reading would lose: a "-" after the first, unless it joins two digits
  const std::size_t lead = t.find_first_not_of(" '");
  for (std::size_t i = lead + 1; i < t.size(); ++i)
    if (t[i] == '-' && !(digit(t, i - 1) && digit(t, i + 1)))
      return refused("a \"-\" that is not the leading sign");
  const double sign = t[lead] == '-' ? -1 : 1;
  for (const char* minus : {"\xE2\x88\x92", "\xE2\x80\x93"})
    if (t.find(minus) != npos) return refused("a minus sign other than \"-\"");

  const std::size_t b = t.find_first_of(kKept), e = t.find_first_not_of(kKept, b);
  const std::string_view units = t.substr(b, e == npos ? npos : e - b);
  if (units.find('.') != npos) {
    if (e != npos && t.find_first_of(kDigits, e) != npos)
      return refused(std::string("a fraction in the ") + unit +
                     " field followed by further fields");
    if (const auto v = mosaic::parse_number(units)) return {sign * *v, ""};
  }

  const astro::CardFields f = astro::card_fields(t);
  for (int k = 0; k < f.n && k < 2; ++k) {  // "%d" wraps a field too long for it
    const std::size_t s = t.find_first_of(kDigits, k == 0 ? 0 : f.end[k - 1]);
    if (mosaic::parse_integer(t.substr(s, f.end[k] - s)) != (k == 0 ? f.d : f.m))
      return refused("a field of too many digits");
  }
  if (f.n >= 2 && f.m >= 60) return refused("minutes of 60 or more");
  if (f.n == 3 && f.s >= 60) return refused("seconds of 60 or more");
  if (f.n == 3 && t[f.end[1]] == '.') return refused("a fraction in the minutes field");
  if (std::string d = dropped(t.substr(f.n == 0 ? 0 : f.end[f.n - 1])); !d.empty())
    return refused(d);
  return {sign * f.value(), ""};
}

Reading hours(std::string_view t) { return position(t, "hours"); }
Reading degrees(std::string_view t) { return position(t, "degrees"); }

// An offset as "%lf" reads it: what follows the number, such as a unit ("20arcsec"), is dropped.
Reading offset(std::string_view t) {
  if (t.find_first_of(kDigits) == npos) return refused("no digit");
  const std::string s(t);
  double v = 0;
  int n = 0;
  if (std::sscanf(s.c_str(), "%lf%n", &v, &n) != 1) return refused("no number at its start");
  if (std::string d = dropped(t.substr(n)); !d.empty()) return refused(d);
  return {v, ""};
}

constexpr const char* kForms = "5:30:00, 05 30 00, 5h30m or 5.5";
constexpr mosaic::Quantity kDisplayHours{astro::kHours.lo, astro::kHours.hi,
                                         [](std::string_view t) { return hours(t).v; }, kForms};
constexpr mosaic::Quantity kDisplayDegrees{astro::kDegrees.lo, astro::kDegrees.hi,
                                           [](std::string_view t) { return degrees(t).v; }, kForms};
constexpr mosaic::Quantity kOffsetRead{kOffset.lo, kOffset.hi,
                                       [](std::string_view t) { return offset(t).v; }};

}  // namespace

bool read_args(posoffset& p, char** argv) {
  struct Arg {
    const char* name;
    Reading (*read)(std::string_view);
    const mosaic::Quantity& q;  // its range, with the same reading
    double* v;
  };
  const Arg args[] = {{"displayRA", hours, kDisplayHours, &p.ra},
                      {"displayDEC", degrees, kDisplayDegrees, &p.dec},
                      {"dRA", offset, kOffsetRead, &p.dra},
                      {"dDEC", offset, kOffsetRead, &p.ddec}};
  for (int i = 0; i < 4; ++i) {
    const char* text = argv[i + 1];
    const Reading r = args[i].read(text);
    std::string why;
    const auto v = r.v ? mosaic::read_value(text, args[i].name, args[i].q, &why) : std::nullopt;
    if (!r.v)
      why = std::string(args[i].name) + " \"" + mosaic::shown(text) + "\" refused: " + r.fault;
    if (!v) {
      std::fprintf(stderr, "posoffset: %s\n", why.c_str());
      return false;
    }
    *args[i].v = *v;
  }
  return true;
}

}  // namespace posoffset
