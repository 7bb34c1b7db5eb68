// The device table: twelve device codes, eight served by the plotting
// library's own drivers and four by the system's devices.
#include <devices/drivers.h>

#include <cstdio>
#include <cstring>

namespace {

// The count returned for idev 0; it must equal the highest case below.
constexpr int NDEV = 12;

}  // namespace

extern "C" void grexec_(const int *idev, const int *ifunc, float *rbuf, int *nbuf, char *chr,
                        int *lchr, size_t chr_len) {
  // These are static so each driver gets a stable address for its by-reference mode argument. The
  // mode picks the variant of a shared driver: gidriv_ serves two codes and psdriv_ four.
  static const int m1 = 1, m2 = 2, m3 = 3, m4 = 4;
  switch (*idev) {
    case 1: gidriv_(ifunc, rbuf, nbuf, chr, lchr, &m1, chr_len); return;
    case 2: gidriv_(ifunc, rbuf, nbuf, chr, lchr, &m2, chr_len); return;
    case 3: hpdriv_(ifunc, rbuf, nbuf, chr, lchr, chr_len); return;
    case 4: lhdriv_(ifunc, rbuf, nbuf, chr, lchr, chr_len); return;
    case 5: nudriv_(ifunc, rbuf, nbuf, chr, lchr, chr_len); return;
    case 6: psdriv_(ifunc, rbuf, nbuf, chr, lchr, &m1, chr_len); return;
    case 7: psdriv_(ifunc, rbuf, nbuf, chr, lchr, &m2, chr_len); return;
    case 8: psdriv_(ifunc, rbuf, nbuf, chr, lchr, &m3, chr_len); return;
    case 9: psdriv_(ifunc, rbuf, nbuf, chr, lchr, &m4, chr_len); return;
    case 10: xwdriv_(ifunc, rbuf, nbuf, chr, lchr, &m1, chr_len); return;
    case 11: qgdriv_(ifunc, rbuf, nbuf, chr, lchr, chr_len); return;
    case 12: qpdriv_(ifunc, rbuf, nbuf, chr, lchr, chr_len); return;
    case 0:
      rbuf[0] = NDEV;
      *nbuf = 1;
      return;
    default: {
      char msg[64];
      // The text is at most 42 characters, so n is the length actually written into msg.
      int n = std::snprintf(msg, sizeof msg, "Unknown device code in GREXEC: %10d", *idev);
      grwarn_(msg, static_cast<size_t>(n));
      return;
    }
  }
}
