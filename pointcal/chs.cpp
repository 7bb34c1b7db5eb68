/*
 * Reads a signed sexagesimal value from a fixed-width text field as one number, first field plus
 * minutes/60 plus seconds/3600.
 */
#include <cstdio>
#include <string>

#include "pointcal.h"

namespace pcal {

void chs(std::string_view text, double* v, std::size_t width) {
  std::string s(text.substr(0, width));
  if (auto z = s.find('\0'); z != std::string::npos) s.resize(z);
  double sign = 1;
  if (auto i = s.find_first_not_of(' '); i != std::string::npos && s[i] == '-') sign = -1;
  // Every character but digits, '.' and '/' becomes a blank, so sscanf reads the fields and the
  // sign comes from sign only; "-12:30:00" gives -12.5.
  for (char& ch : s)
    if (ch != '.' && ch != '/' && (ch < '0' || ch > '9')) ch = ' ';
  // Fields that sscanf cannot read stay 0.
  int d = 0, m = 0;
  double sec = 0;
  std::sscanf(s.c_str(), "%d %d %lf", &d, &m, &sec);
  *v = sign * (d + m / 60.0 + sec / 3600.0);
}

}  // namespace pcal
