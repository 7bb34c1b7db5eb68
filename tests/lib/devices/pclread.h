// Reading the dots back from a PCL plot file of the HP and LHP devices.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

inline const std::string setup =
    "  \x1b"
    "E\x1b*p+1Y\x1b*t300R";
inline const std::string eject = "\x1b&l0H";

// Printer rows and byte positions of every set dot in a PCL plot file:
// {row, dot} with dot counted from the left of the printed line.
inline std::set<std::pair<int, int>> pcl_dots(const std::vector<unsigned char> &f) {
  std::set<std::pair<int, int>> dots;
  std::string s(f.begin(), f.end());
  EXPECT_EQ(s.substr(0, setup.size()), setup);
  EXPECT_EQ(s.substr(s.size() - eject.size()), eject);
  size_t p = setup.size();
  int row = -1;
  while (p < s.size() - eject.size()) {
    int skip = 0, x = 0, n = 0, used = 0;
    if (std::sscanf(s.c_str() + p, "\x1b*p+%dy%dX\x1b*r1A\x1b*b%3dW%n", &skip, &x, &n, &used) !=
        3) {
      ADD_FAILURE() << "bad record at " << p;
      break;
    }
    p += used;
    row += 1 + skip;
    for (int i = 0; i < n; ++i)
      for (int b = 0; b < 8; ++b)
        if (static_cast<unsigned char>(s[p + i]) & (0x80 >> b)) dots.insert({row, x + 8 * i + b});
    p += n;
    EXPECT_EQ(s.substr(p, 4), "\x1b*rB");
    p += 4;
  }
  return dots;
}
