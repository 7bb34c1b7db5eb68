// The rules of sexagesimal text that the by-reference second half shares with
// astro (astro/sexagesimal.h), in the precision of the caller: the value of
// units, minutes and seconds, and the steps of the formatters (pgf's toms_ in
// single precision, astro's toms2 and toms1 in double). Inline, so that the
// second half, which links nothing of the first, takes it as a header. pgc's
// own toms rounds tenths of a second with integer carries and is not one of them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace pgc {

// The value of units, minutes and seconds (fields of one sign).
template <class T>
T sexagesimal_value(T units, T minutes, T seconds) {
  return units + minutes / T(60) + seconds / T(3600);
}

// Where the fields of a text stand: the sign at text[0], the units from
// text[units_at] in units_width characters (at least two digits; a field from
// text[0] covers the sign), ":" at text[3], two digits of minutes at text[4],
// ":" at text[6], the seconds from text[7] in sec_width characters with
// sec_decimals decimals. Seconds and minutes printed as 60 are seen at text[7]
// and text[4].
struct SexagesimalLayout {
  int units_at, units_width;
  int sec_width, sec_decimals;
  // Fields of exactly their width, asterisks in a field whose value does not
  // fit it (the by-reference half); otherwise the units are printed as wide as
  // they come and everything after them moves along.
  bool fixed;
  double most;  // no text for values of this or more (nor for NaN)
};

// The size of a text buffer that sexagesimal_text may fill.
inline constexpr std::size_t sexagesimal_buffer = 64;

namespace detail {

// v as at least two digits in exactly w characters at p; asterisks when it
// does not fit (or when the value is none).
inline void put_int(char* p, int w, long long v, bool fits) {
  char buf[32];
  const int n = fits ? std::snprintf(buf, sizeof buf, "%*.2lld", w, v) : w + 1;
  if (n != w)
    std::memset(p, '*', static_cast<std::size_t>(w));
  else
    std::memcpy(p, buf, static_cast<std::size_t>(w));
}

// v in exactly w characters with d decimals at p; asterisks when it does not fit.
inline void put_fixed(char* p, int w, int d, double v, bool fits) {
  char buf[64];
  const int n = fits ? std::snprintf(buf, sizeof buf, "%*.*f", w, d, v) : w + 1;
  if (n != w)
    std::memset(p, '*', static_cast<std::size_t>(w));
  else
    std::memcpy(p, buf, static_cast<std::size_t>(w));
}

// A field written again after a carry: in a fixed layout as put_int, otherwise
// the first w characters of at least two digits.
inline void rewrite(char* p, int w, long long v, bool fixed) {
  if (fixed) return put_int(p, w, v, true);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2lld", v);
  std::memcpy(p, buf, static_cast<std::size_t>(w));
}

}  // namespace detail

// sexagesimal_text
//   Given:    v     hours or degrees (T is float or double: every step in it)
//             l     the layout
//   Returned: text  sign and fields, zero ended; at least sexagesimal_buffer
//                   bytes; the length of the text
//   Notes:    units u = int(v), minutes m = int(60 (v - u)), seconds
//             60 (60 (v - u) - m); minutes of 60 carry into the units. A blank
//             before the seconds' units becomes "0"; seconds printed as 60 carry
//             into the minutes, and minutes then printed as 60 into the units.
template <class T>
std::size_t sexagesimal_text(T v, const SexagesimalLayout& l, char* text) {
  text[0] = ' ';
  if (v < 0) {
    text[0] = '-';
    v = -v;
  } else if (v == 0) {
    v = 0;  // -0 is no negative number, and would print its sign in the seconds
  }
  const bool fits = static_cast<double>(v) < l.most;
  if (!l.fixed && !fits) {
    // no sensible text for it; never converted to an integer
    return 1 +
           static_cast<std::size_t>(std::snprintf(text + 1, sexagesimal_buffer - 1, "**:**:**"));
  }
  long long u = fits ? static_cast<long long>(v) : 0;
  const T f = fits ? (v - static_cast<T>(u)) * T(60) : T(0);
  long long m = static_cast<long long>(f);
  const T s = (f - static_cast<T>(m)) * T(60);
  if (m == 60) {
    m = 0;
    u += 1;
  }
  if (l.fixed) {
    detail::put_int(text + l.units_at, l.units_width, u, fits);
    text[3] = ':';
    detail::put_int(text + 4, 2, m, fits);
    text[6] = ':';
    detail::put_fixed(text + 7, l.sec_width, l.sec_decimals, static_cast<double>(s), fits);
    text[7 + l.sec_width] = '\0';
  } else {
    std::snprintf(text + 1, sexagesimal_buffer - 1, "%.2lld:%.2lld:%*.*f", u, m, l.sec_width,
                  l.sec_decimals, static_cast<double>(s));
  }
  if (text[7] == ' ') text[7] = '0';
  if (text[8] == ' ') text[8] = '0';
  if (text[7] == '6') {
    text[7] = '0';
    detail::rewrite(text + 4, 2, m + 1, l.fixed);
    if (text[4] == '6') {
      text[4] = '0';
      detail::rewrite(text + l.units_at, l.units_width, u + 1, l.fixed);
    }
    text[3] = ':';
    text[6] = ':';
  }
  return std::strlen(text);
}

}  // namespace pgc
