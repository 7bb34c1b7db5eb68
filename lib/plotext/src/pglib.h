// The plotting library's entries and state that the extensions use.
#pragma once

#include <cmath>
#include <cstddef>

extern "C" {
// World (absxy false) to absolute device coordinates.
void grtxy0_(const int *absxy, const float *x, const float *y, float *xt, float *yt);
void pgebuf_();
void pgqinf_(const char *item, char *value, int *length, std::size_t item_len,
             std::size_t value_len);
void pgqwin_(float *x1, float *x2, float *y1, float *y2);
void pgqcol_(int *ci1, int *ci2);
// Head of the library's device state: current device and its device-table code.
struct Grcm00Head {
  int grcide;
  int grgtyp;
};
extern Grcm00Head grcm00_;
}

namespace plotext {

inline int nint(float v) {
  return v >= 0 ? static_cast<int>(v + 0.5f) : static_cast<int>(v - 0.5f);
}

// The same rounding kept as a real, for values that may lie far outside any
// integer (or be no number at all): those stay off the device's surface.
inline float nint_real(float v) { return v >= 0 ? std::floor(v + 0.5f) : std::ceil(v - 0.5f); }

// Two first characters of the open device's type ("XW", "QG", "HP" ...).
inline void device_type(char out[2]) {
  char type[16];
  int len = sizeof type;
  pgqinf_("TYPE", type, &len, 4, sizeof type);
  out[0] = len > 0 ? type[0] : ' ';
  out[1] = len > 1 ? type[1] : ' ';
}

}  // namespace plotext
