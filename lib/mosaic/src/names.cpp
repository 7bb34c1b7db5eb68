// Frame names and the rules read from them.
#include <mosaic/names.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace mosaic {

// Index just after the last slash, 0 when there is none: "a/b.fit" gives 2.
std::size_t base_offset(std::string_view path) {
  const std::size_t p = path.rfind('/');
  return p == std::string_view::npos ? 0 : p + 1;
}

std::string raw_stem(std::string_view raw) {
  // The last five characters are dropped, and a name of five or fewer gives an empty stem.
  if (raw.size() <= 5) return {};
  return std::string(raw.substr(0, raw.size() - 5));
}

std::string ccd_base(std::string_view stem, int k) {
  char tail[16];
  std::snprintf(tail, sizeof tail, "_%d", k);
  return std::string(stem) + tail;
}

std::string ccd_name(std::string_view stem, int k) { return ccd_base(stem, k) + ".fit"; }

int ccd_of(std::string_view name, std::string* stem) {
  const std::size_t n = name.size();
  if (n < 6) return 0;
  const int k = name[n - 5] - '0';
  // The name must rebuild exactly as stem_k.fit with k from 1 to 4: "x_3.fit" gives stem "x" and
  // 3. On 0 the stem is left untouched.
  if (k < 1 || k > 4 || ccd_name(name.substr(0, n - 6), k) != name) return 0;
  *stem = name.substr(0, n - 6);
  return k;
}

std::string fit_name(std::string_view arg, FitArg how) {
  std::string f(arg);
  const std::size_t n = f.size();
  switch (how) {
    case FitArg::bare: break;
    case FitArg::either:
      // A name with f and i as its third- and second-last characters loses four: "a.fit" becomes
      // "a", then "a.fit" again.
      if (n >= 4 && f[n - 3] == 'f' && f[n - 2] == 'i') f.resize(n - 4);
      break;
    case FitArg::dotted:
      // A dot within the last five characters, not counting the first character, keeps the name as
      // given.
      if (n > 1 && f.find('.', n > 5 ? n - 5 : 1) != std::string::npos) return f;
      break;
  }
  return f + ".fit";
}

bool is_reduced(std::string_view path) {
  const std::size_t b = base_offset(path);
  return b < path.size() && path[b] == 'e';
}

std::string reduced_name(std::string_view path) {
  const std::size_t b = base_offset(path);
  if (b >= path.size() || is_reduced(path)) return {};
  std::string out(path);
  out[b] = 'e';
  return out;
}

namespace {

// The decimal number that starts at character at (from 0) of the file's own name.
int number_at(std::string_view path, std::size_t at) {
  const std::size_t b = base_offset(path);
  // A base too short to reach the position gives 0, as does text with no number. Values are
  // clamped to plus or minus 999999999.
  if (path.size() < b + at + 1) return 0;
  const std::string own(path.substr(b + at));
  const char* s = own.c_str();
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s, &end, 10);
  if (end == s) return 0;
  if (errno == ERANGE || v > 999999999L) return 999999999;
  if (v < -999999999L) return -999999999;
  return static_cast<int>(v);
}

}  // namespace

int night_number(std::string_view path) { return number_at(path, 1); }

int frame_number(std::string_view path) { return number_at(path, 6); }

Date obs_date(std::string_view text) {
  std::string s(text);
  for (char& ch : s)
    if (ch < '0' || ch > '9') ch = ' ';
  int a = 0, b = 0, c = 0;
  // nine digits at most per number: a longer run is read as two numbers, not overflowed
  std::sscanf(s.c_str(), "%9d %9d %9d", &a, &b, &c);
  Date d{a, b, c};
  // A first number up to 1899 means day first and a two-digit year. "25/12/98" gives day 25, month
  // 12 and year 2098, less 100 since it is above 2050, so 1998.
  if (d.y <= 1899) {
    d.d = a;
    d.y = c + 2000;
    if (d.y > 2050) d.y -= 100;
  }
  return d;
}

std::optional<Date> real_obs_date(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '=' || text[i] == '\'')) ++i;
  if (i == text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
  const Date d = obs_date(text);
  if (d.y < 1901 || d.y > 2099 || d.m < 1 || d.m > 12 || d.d < 1) return std::nullopt;
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = d.y % 4 == 0;  // every fourth year within 1901-2099
  if (d.d > days[d.m - 1] + (d.m == 2 && leap ? 1 : 0)) return std::nullopt;
  return d;
}

}  // namespace mosaic
