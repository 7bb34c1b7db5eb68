// Header cards and image of the reduced CCD file.
#include <sys/mman.h>

#include <cerrno>
#include <new>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <algorithm>

#include <pgc/pgc.h>

#include "astrofit.h"

namespace astrofit {

// No range check: card k starts at byte (k - 1) * 80, e.g. card 35 at 2720, so k must be 1 to 72.
char* card(Astrofit& s, int k) { return s.head.data() + (k - 1) * CARD; }

int findcard(const Astrofit& s, std::string_view key) {
  char k8[8];
  std::memset(k8, ' ', 8);
  // Keys are padded with blanks to 8 characters and longer ones cut to 8: "RA" is searched as "RA
  // ".
  std::memcpy(k8, key.data(), key.size() < 8 ? key.size() : 8);
  return pgc::indexpos(s.head.data(), std::string(k8, 8).c_str(), NCARD);
}

std::string cardtext(const Astrofit& s, int k, int col, int len) {
  if (k < 1 || k > NCARD || col < 1 || col > CARD) return {};
  // A run past column 80 is cut: column 70 with length 20 yields 11 characters.
  if (col - 1 + len > CARD) len = CARD - col + 1;
  return std::string(s.head.data() + (k - 1) * CARD + col - 1, len);
}

void putcard(Astrofit& s, int k, int col, const char* fmt, ...) {
  if (k < 1 || k > NCARD || col < 1 || col > CARD) return;
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  int len = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (len < 0) return;
  // vsnprintf returns the untruncated length, so it is clipped to the 255 characters kept in buf.
  if (len > (int)sizeof buf - 1) len = sizeof buf - 1;
  // The text's end mark becomes a blank; nothing spills into the next card.
  int room = CARD - col + 1;
  char* p = card(s, k) + col - 1;
  int m = len < room ? len : room;
  std::memcpy(p, buf, m);
  if (len < room) p[len] = ' ';
}

void* image_alloc(std::size_t bytes) {
  // Blocks of 2 MiB or more are rounded up to whole 2 MiB units, which aligned_alloc needs as a
  // multiple of its alignment: 3 MiB becomes 4 MiB.
  const std::size_t huge = 2 << 20;
  void* p = nullptr;
  if (bytes >= huge) {
    std::size_t round = (bytes + huge - 1) / huge * huge;
    p = std::aligned_alloc(huge, round);
    if (p) madvise(p, round, MADV_HUGEPAGE);
  } else {
    // A zero request still asks for one byte, so a null result here means only failure.
    p = std::malloc(bytes ? bytes : 1);
  }
  if (!p) throw std::bad_alloc();
  return p;
}

static Finish refuse(const Astrofit& s, const std::string& why) {
  return Finish{"astrofit: " + s.f1 + ": " + why + "; file left untouched\n", 1};
}

void readhead(Astrofit& s, std::FILE* f) {
  if (std::fread(s.head.data(), 1, HEADBYTES, f) != (size_t)HEADBYTES)
    throw refuse(s, "shorter than 72 header cards");
  int k = findcard(s, "NAXIS1  ");
  if (k >= NCARD - 1) throw refuse(s, "no NAXIS1 card followed by NAXIS2");
  s.n = s.n2 = 0;
  if (std::sscanf(cardtext(s, k + 1, 25, 56).c_str(), "%d", &s.n) != 1 ||
      std::sscanf(cardtext(s, k + 2, 25, 56).c_str(), "%d", &s.n2) != 1 || s.n < 1 ||
      s.n > MAXSIDE || s.n2 < 1 || s.n2 > MAXSIDE)
    throw refuse(s, "image size NAXIS1 x NAXIS2 not within 1 to 4096");
  // With END among the 72 cards the image starts at 5760; otherwise one more 2880-byte block is
  // skipped, giving 8640.
  s.data_offset = findcard(s, "END     ") < NCARD ? HEADBYTES : HEADBYTES + 2880;
}

void readimage(Astrofit& s, std::FILE* f) {
  size_t count = (size_t)s.n * s.n2;
  s.map.clear();
  s.map.resize(count);
  if (std::fseek(f, s.data_offset, SEEK_SET) != 0 ||
      std::fread(s.map.data(), sizeof(float), count, f) != count)
    throw refuse(s, "image shorter than NAXIS1 x NAXIS2 floats");
  // big-endian on disk
  for (size_t i = 0; i < count; i += 1 << 20)
    pgc::swap4(s.map.data() + i, (int)(4 * std::min<size_t>(1 << 20, count - i)));
}

}  // namespace astrofit
