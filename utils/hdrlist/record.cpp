#include <cstdio>
#include <string>

#include "hdrlist.h"

namespace hdrlist {

namespace {

// 1-based position of the first occurrence of key anywhere in the header; 0 when it is absent.
std::size_t find_key(const header& head, std::string_view key) {
  std::size_t i = std::string_view(head.data(), head.size()).find(key);
  return i == std::string_view::npos ? 0 : i + 1;
}

// Header positions from to from + len - 1 (1-based); positions past the header read as blanks,
// since a key near the end of the third block points beyond it.
std::string piece(const header& head, std::size_t from, std::size_t len) {
  std::string s(len, ' ');
  for (std::size_t i = 0; i < len; ++i)
    if (from + i - 1 < head.size()) s[i] = head[from + i - 1];
  return s;
}

void blank(header& head, std::size_t at) {
  if (at >= 1 && at <= head.size()) head[at - 1] = ' ';
}

}  // namespace

std::string record(int n, std::string_view name, header& head) {
  const std::size_t pdate = find_key(head, "DATE-OBS");
  const std::size_t ptime = find_key(head, "TIME-OBS");
  const std::size_t pexp = find_key(head, "EXPTIME");
  const std::size_t pobj = find_key(head, "OBJECT");
  const std::size_t pra = find_key(head, "RA-OBS");
  // the quote in column 11 of the time card, and columns 10 and 11 of the object card
  blank(head, ptime + 10);
  blank(head, pobj + 9);
  blank(head, pobj + 10);

  char num[16];
  std::snprintf(num, sizeof num, "%3d: ", n);
  std::string r = num;
  std::string nm(name.substr(0, 16));
  nm.resize(16, ' ');
  r += nm;
  r += piece(head, pdate + 13, 8);
  r += piece(head, ptime + 10, 9);
  r += piece(head, pexp + 23, 5);
  r += piece(head, pobj + 9, 9);
  r += piece(head, pra + 11, 12);
  r += piece(head, pra + 91, 12);
  // Control characters, escape sequences and NUL bytes of a header or a name are never
  // handed to the terminal.
  for (char& c : r)
    if (c < ' ' || c > '~') c = '?';
  r += '\n';
  return r;
}

void heading(std::FILE* out) {
  std::fputs("       Filename     Obs_date_time (UT)  Exp.  object\n", out);
  std::fputs("------------------------------------------------------------\n", out);
}

}  // namespace hdrlist
