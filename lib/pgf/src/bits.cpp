// Last non-blank position, byte order and 16-bit bit operations for
// by-reference callers.
#include <pgf/pgf.h>
#include <pgc/byteorder.h>

#include <cstdint>

extern "C" int lnblnk_(const char *s, size_t len) {
  for (size_t i = len; i >= 1; --i)
    if (static_cast<unsigned char>(s[i - 1]) > ' ') return static_cast<int>(i);
  return 0;
}

// The by-reference twins of pgc::swap4 and pgc::swap2 (pgc/byteorder.h does
// both): whole groups only, so no byte past nbyte is ever touched.
extern "C" void swap4_(void *a, const int *nbyte) {
  if (*nbyte > 0) pgc::reverse4(static_cast<unsigned char *>(a), static_cast<size_t>(*nbyte));
}

extern "C" void swap2_(void *a, const int *nbyte) {
  if (*nbyte > 0) pgc::reverse2(static_cast<unsigned char *>(a), static_cast<size_t>(*nbyte));
}

extern "C" int ior_(const int16_t *i, const int16_t *k) {
  return static_cast<uint16_t>(*i) | static_cast<uint16_t>(*k);
}

extern "C" int iand_(const int16_t *i, const int16_t *k) {
  return static_cast<uint16_t>(*i) & static_cast<uint16_t>(*k);
}

extern "C" int inot_(const int16_t *i) { return 65535 - *i; }
