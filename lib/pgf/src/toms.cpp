// Sexagesimal formatter for by-reference callers: a 12-character field
// holding a sign and HH:MM:SS.ss (hours) or DD:MM:SS.s / DDD:MM:SS.s (degrees).
#include <pgf/pgf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kField = 12;

// Writes v right-justified into w characters at p, at least `digits` digits
// with leading zeros; asterisks when it does not fit.
void put_int(char *p, int w, int digits, std::int64_t v, bool fits = true) {
  char buf[32];
  int n = fits ? std::snprintf(buf, sizeof buf, "%*.*lld", w, digits, static_cast<long long>(v))
               : w + 1;
  if (n != w) {
    std::memset(p, '*', static_cast<size_t>(w));
    return;
  }
  std::memcpy(p, buf, static_cast<size_t>(w));
}

// Fixed-point field of w characters with d decimals, rounded to the last one.
void put_fixed(char *p, int w, int d, float v, bool fits = true) {
  char buf[64];
  int n = fits ? std::snprintf(buf, sizeof buf, "%*.*f", w, d, static_cast<double>(v)) : w + 1;
  if (n != w) {
    std::memset(p, '*', static_cast<size_t>(w));
    return;
  }
  std::memcpy(p, buf, static_cast<size_t>(w));
}

}  // namespace

extern "C" void toms_(const float *a, char *str, const int *kp, size_t str_len) {
  // Work on the first 12 characters only, whatever the caller's field holds.
  char s[kField];
  const size_t keep = std::min(str_len, static_cast<size_t>(kField));
  std::memset(s, ' ', sizeof s);
  std::memcpy(s, str, keep);
  auto c = [&s](int pos) -> char & { return s[pos - 1]; };  // str(pos), from 1

  const int k = *kp;
  float v = *a;
  c(1) = ' ';
  if (*a < 0.0f) {
    c(1) = '-';
    v = std::fabs(*a);
  }
  // Units beyond any field (or not a number) come out as asterisks.
  const bool fits = std::isfinite(v) && v < 1e9f;
  std::int64_t u = fits ? static_cast<std::int64_t>(v) : 0;
  const float f = fits ? (v - static_cast<float>(u)) * 60.0f : 0.0f;
  std::int64_t m = static_cast<std::int64_t>(f);
  const float sec = (f - static_cast<float>(m)) * 60.0f;
  if (m == 60) {
    m = 0;
    u += 1;
  }

  auto put_units = [&](std::int64_t units) {
    if (k == 2)
      put_int(&c(1), 3, 2, units, fits);
    else
      put_int(&c(2), 2, 2, units, fits);
  };
  switch (k) {
    case 1:
      put_units(u);
      c(4) = ':';
      put_int(&c(5), 2, 2, m, fits);
      c(7) = ':';
      put_fixed(&c(8), 5, 2, sec, fits);
      break;
    case 0:
    case 2:
      put_units(u);
      c(4) = ':';
      put_int(&c(5), 2, 2, m, fits);
      c(7) = ':';
      put_fixed(&c(8), 4, 1, sec, fits);
      c(12) = ' ';
      break;
    default:
      std::memcpy(str, s, keep);  // only the sign position changes
      return;
  }

  if (c(8) == ' ') c(8) = '0';
  if (c(9) == ' ') c(9) = '0';
  if (c(8) == '6') {
    // Seconds rounded up to 60: carry into the minutes, and on into the units.
    c(8) = '0';
    put_int(&c(5), 2, 2, m + 1, fits);
    if (c(5) == '6') {
      c(5) = '0';
      put_units(u + 1);
    }
  }
  std::memcpy(str, s, keep);
}
