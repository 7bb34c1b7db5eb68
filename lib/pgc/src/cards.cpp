// Header card search, byte order and small general routines.
#include <pgc/pgc.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace pgc {

namespace {
// 16 bytes at a time with shifts and masks on vector lanes (no byte shuffle
// needed, so plain SSE2 serves).
typedef std::uint16_t U16x8 __attribute__((vector_size(16)));
typedef std::uint32_t U32x4 __attribute__((vector_size(16)));
inline void reverse_pairs16(unsigned char* p) {
  U16x8 v;
  std::memcpy(&v, p, 16);
  v = (v << 8) | (v >> 8);
  std::memcpy(p, &v, 16);
}
inline void reverse_quads16(unsigned char* p) {
  U32x4 v;
  std::memcpy(&v, p, 16);
  v = (v << 24) | ((v << 8) & 0x00ff0000u) | ((v >> 8) & 0x0000ff00u) | (v >> 24);
  std::memcpy(p, &v, 16);
}
}  // namespace

int indexpos(const char* head, const char* key, int n) {
  if (n <= 0) return 0;
  for (int k = 0; k < n; ++k) {
    const char* card = head + 80L * k;
    int j = 0;
    while (j < 8 && card[j] == key[j]) ++j;
    if (j == 8) return k;
  }
  return n;
}

int c_indexpos(const char* head, const char* key) { return indexpos(head, key, 72); }

// Only complete groups are touched: a partial group at the end would reach past
// nbyte. Eight bytes at a time through a 64-bit word, so whole frames go in one
// streaming pass.
void swap2(void* a, int nbyte) {
  if (nbyte < 2) return;
  unsigned char* p = static_cast<unsigned char*>(a);
  const std::size_t n = static_cast<std::size_t>(nbyte) & ~std::size_t{1};
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) reverse_pairs16(p + i);
  for (; i + 8 <= n; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, p + i, 8);
    v = ((v & 0x00ff00ff00ff00ffULL) << 8) | ((v >> 8) & 0x00ff00ff00ff00ffULL);
    std::memcpy(p + i, &v, 8);
  }
  for (; i < n; i += 2) std::swap(p[i], p[i + 1]);
}

void swap4(void* a, int nbyte) {
  if (nbyte < 4) return;
  unsigned char* p = static_cast<unsigned char*>(a);
  const std::size_t n = static_cast<std::size_t>(nbyte) & ~std::size_t{3};
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) reverse_quads16(p + i);
  for (; i + 8 <= n; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, p + i, 8);
    v = __builtin_bswap64(v);
    v = (v << 32) | (v >> 32);
    std::memcpy(p + i, &v, 8);
  }
  for (; i < n; i += 4) {
    std::uint32_t v;
    std::memcpy(&v, p + i, 4);
    v = __builtin_bswap32(v);
    std::memcpy(p + i, &v, 4);
  }
}

int index(const char* a, char ch) {
  for (int i = 0; a[i] != '\0'; ++i)
    if (a[i] == ch) return i;
  return -1;
}

int nindex(const char* a, const char* b) {
  const std::size_t la = std::strlen(a);
  const std::size_t lb = std::strlen(b);
  if (lb == 0) return -1;
  for (std::size_t k = 0; k < la; ++k) {
    if (a[k] != b[0]) continue;
    if (std::strncmp(a + k, b, lb) == 0) return static_cast<int>(k);
  }
  return -1;
}

void stop(const char* s) {
  std::fputs(s, stdout);
  std::fputc('\n', stdout);
  std::exit(0);
}

// Sizes beyond the range of int (above 2 GiB) come back as INT_MAX.
int file_size(const char* name) {
  std::FILE* f = std::fopen(name, "rb");
  if (!f) return 0;
  long size = 0;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fclose(f);
  if (size < 0) return 0;
  return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

}  // namespace pgc

extern "C" void filesize_(const char* name, int* flen, std::size_t name_len) {
  *flen = 0;
  char buf[80];
  std::size_t n = 0;
  const std::size_t lim = name_len < 79 ? name_len : 79;
  while (n < lim && name[n] != ' ' && name[n] != '\0') {
    buf[n] = name[n];
    ++n;
  }
  buf[n] = '\0';
  *flen = pgc::file_size(buf);
}

extern "C" void dispdot_(void) {
  std::fputc('.', stdout);
  std::fflush(stdout);
}
