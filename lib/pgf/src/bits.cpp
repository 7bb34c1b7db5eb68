// Last non-blank position, byte order and 16-bit bit operations for
// by-reference callers.
#include <pgf/pgf.h>

#include <cstdint>
#include <utility>

extern "C" int lnblnk_(const char *s, size_t len) {
  for (size_t i = len; i >= 1; --i)
    if (static_cast<unsigned char>(s[i - 1]) > ' ') return static_cast<int>(i);
  return 0;
}

// Whole groups only: a trailing partial group stays as it is, so no byte
// past nbyte is ever touched.
extern "C" void swap4_(void *a, const int *nbyte) {
  unsigned char *p = static_cast<unsigned char *>(a);
  for (long g = 0; g + 4 <= *nbyte; g += 4) {
    std::swap(p[g], p[g + 3]);
    std::swap(p[g + 1], p[g + 2]);
  }
}

extern "C" void swap2_(void *a, const int *nbyte) {
  unsigned char *p = static_cast<unsigned char *>(a);
  for (long g = 0; g + 2 <= *nbyte; g += 2) std::swap(p[g], p[g + 1]);
}

extern "C" int ior_(const int16_t *i, const int16_t *k) {
  return static_cast<uint16_t>(*i) | static_cast<uint16_t>(*k);
}

extern "C" int iand_(const int16_t *i, const int16_t *k) {
  return static_cast<uint16_t>(*i) & static_cast<uint16_t>(*k);
}

extern "C" int inot_(const int16_t *i) { return 65535 - *i; }
