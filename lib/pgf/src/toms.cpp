// Sexagesimal formatter for by-reference callers: a 12-character field
// holding a sign and HH:MM:SS.ss (hours) or DD:MM:SS.s / DDD:MM:SS.s (degrees).
// Single precision, fields of fixed width with asterisks for what does not fit;
// its steps are those of astro's toms2 (pgc/sexagesimal.h).
#include <pgf/pgf.h>
#include <pgc/sexagesimal.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kField = 12;

// Styles 0, 1 and 2: degrees, hours, degrees in three characters over the sign.
constexpr pgc::SexagesimalLayout kStyle[] = {
    {1, 2, 4, 1, true, 1e9}, {1, 2, 5, 2, true, 1e9}, {0, 3, 4, 1, true, 1e9}};

}  // namespace

extern "C" void toms_(const float *a, char *str, const int *kp, size_t str_len) {
  // Work on the first 12 characters only, whatever the caller's field holds.
  char s[pgc::sexagesimal_buffer];
  const size_t keep = std::min(str_len, kField);
  std::memset(s, ' ', kField);
  std::memcpy(s, str, keep);
  const int k = *kp;
  if (k < 0 || k > 2) {
    s[0] = *a < 0.0f ? '-' : ' ';  // only the sign position changes
  } else {
    pgc::sexagesimal_text(*a, kStyle[k], s);
    if (k != 1) s[11] = ' ';  // after the degrees' seconds
  }
  std::memcpy(str, s, keep);
}
