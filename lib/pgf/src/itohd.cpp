// Parser of a typed position line "RA DEC [EPOCH]" for by-reference callers:
// numbers read as a list-directed read takes them, in single precision, and a
// failure reported by its result. The programs read sexagesimal text through
// astro/sexagesimal.h, which this installed library cannot link; the value of
// the fields is the rule both take from pgc/sexagesimal.h.
#include <pgf/pgf.h>
#include <pgc/sexagesimal.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr size_t kWork = 20;

bool is_sep(char ch) { return ch == ' ' || ch == ','; }

// One number in the forms a list-directed read takes: sign, digits, point,
// exponent (e or d). Anything else is a read error.
bool parse_real(std::string tok, float &out) {
  size_t i = 0, digits = 0;
  if (i < tok.size() && (tok[i] == '+' || tok[i] == '-')) ++i;
  while (i < tok.size() && std::isdigit(static_cast<unsigned char>(tok[i]))) ++i, ++digits;
  if (i < tok.size() && tok[i] == '.') ++i;
  while (i < tok.size() && std::isdigit(static_cast<unsigned char>(tok[i]))) ++i, ++digits;
  if (digits == 0) return false;
  if (i < tok.size() && (tok[i] == 'e' || tok[i] == 'E' || tok[i] == 'd' || tok[i] == 'D')) {
    tok[i] = 'e';
    ++i;
    if (i < tok.size() && (tok[i] == '+' || tok[i] == '-')) ++i;
    size_t ed = 0;
    while (i < tok.size() && std::isdigit(static_cast<unsigned char>(tok[i]))) ++i, ++ed;
    if (ed == 0) return false;
  }
  if (i != tok.size()) return false;
  out = std::strtof(tok.c_str(), nullptr);
  return true;
}

// Reads up to n numbers separated by blanks or commas; an empty item
// between two commas, or a missing one at the end, leaves its value alone.
bool read_list(const std::string &text, int n, float *vals) {
  size_t p = 0;
  auto skip_blanks = [&] {
    while (p < text.size() && text[p] == ' ') ++p;
  };
  skip_blanks();
  int idx = 0;
  while (idx < n && p < text.size()) {
    if (text[p] == ',') {  // null value
      ++idx;
      ++p;
      skip_blanks();
      continue;
    }
    if (text[p] == '/') break;
    size_t e = p;
    while (e < text.size() && !is_sep(text[e]) && text[e] != '/') ++e;
    if (!parse_real(text.substr(p, e - p), vals[idx])) return false;
    ++idx;
    p = e;
    skip_blanks();
    if (p < text.size() && text[p] == ',') {
      ++p;
      skip_blanks();
    }
  }
  return true;
}

// Position (from 1) of the first blank or comma, 0 when there is neither.
size_t first_sep(const std::string &s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (is_sep(s[i])) return i + 1;
  return 0;
}

}  // namespace

extern "C" int itohd_(const char *str, float *alpha, float *delta, float *epoch, size_t len) {
  const std::string line(str, len);
  auto fail = [] {
    std::fputs(" \a\n", stdout);
    return 0;
  };

  const size_t p = first_sep(line);
  if (p < 2 || p > 13) return fail();

  std::string w = line.substr(0, p);
  w.resize(kWork, ' ');
  for (size_t i = 0; i < 9; ++i)
    if (w[i] == ':') w[i] = ',';
  float hms[3] = {0, 0, 0};
  if (!read_list(w, 3, hms)) return fail();
  *alpha = pgc::sexagesimal_value(hms[0], hms[1], hms[2]);

  size_t q = 0;
  for (size_t j = p + 1; j <= p + 6 && j <= len; ++j)
    if (line[j - 1] != ' ') {
      q = j;
      break;
    }
  if (q == 0) return fail();
  w = line.substr(q - 1, kWork);
  w.resize(kWork, ' ');

  const size_t p2 = first_sep(w);
  if (p2 == 0) return fail();  // a declination of 20 characters or more
  for (size_t i = 0; i < p2; ++i)
    if (w[i] == ':') w[i] = ',';
  float dms[3] = {0, 0, 0};
  if (!read_list(w.substr(0, p2), 3, dms)) return fail();
  float d = pgc::sexagesimal_value(std::fabs(dms[0]), dms[1], dms[2]);
  // The sign of "-00:30:00" lives only in the text.
  if (line.find('-') != std::string::npos) d = -d;
  *delta = d;

  float e = 0.0f;
  *epoch = 0.0f;
  if (!read_list(w.substr(p2), 1, &e)) return fail();
  *epoch = e;
  if (e == 0.0f || (e >= 1900.0f && e <= 2100.0f)) return 1;
  return fail();
}
