// Header card search, byte order and small general routines.
#include <pgc/pgc.h>
#include <pgc/byteorder.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace pgc {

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

// 72 cards are 5760 bytes, two 2880-byte blocks.
int c_indexpos(const char* head, const char* key) { return indexpos(head, key, 72); }

// Only complete groups are touched: a partial group at the end would reach past nbyte.
void swap2(void* a, int nbyte) {
  // nbyte below 2, negative included, does nothing; a negative int converted to size_t would
  // become huge. nbyte 7 reverses three pairs and leaves byte 6.
  if (nbyte >= 2) reverse2(static_cast<unsigned char*>(a), static_cast<std::size_t>(nbyte));
}

void swap4(void* a, int nbyte) {
  // nbyte 10 reverses two groups and leaves bytes 8 and 9.
  if (nbyte >= 4) reverse4(static_cast<unsigned char*>(a), static_cast<std::size_t>(nbyte));
}

int index(const char* a, char ch) {
  // The search stops at the terminator, so ch '\0' gives -1.
  for (int i = 0; a[i] != '\0'; ++i)
    if (a[i] == ch) return i;
  return -1;
}

int nindex(const char* a, const char* b) {
  const std::size_t la = std::strlen(a);
  const std::size_t lb = std::strlen(b);
  if (lb == 0) return -1;
  for (std::size_t k = 0; k < la; ++k) {
    // The first-character test skips strncmp at most positions. strncmp stops at a's end, so with
    // a "xab" and b "abc" there is no match and the result is -1.
    if (a[k] != b[0]) continue;
    if (std::strncmp(a + k, b, lb) == 0) return static_cast<int>(k);
  }
  return -1;
}

void stop(const char* s) {
  std::fputs(s, stdout);
  std::fputc('\n', stdout);
  // exit flushes the stdio streams, so s is written; the status is 0 whatever s says.
  std::exit(0);
}

// Sizes beyond the range of int (above 2 GiB) come back as INT_MAX.
int file_size(const char* name) {
  std::FILE* f = std::fopen(name, "rb");
  if (!f) return 0;
  long size = 0;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fclose(f);
  // A failed fseek leaves size 0, and a failed ftell gives -1; both give 0.
  if (size < 0) return 0;
  return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

}  // namespace pgc

extern "C" void filesize_(const char* name, int* flen, std::size_t name_len) {
  *flen = 0;
  char buf[80];
  std::size_t n = 0;
  // The limit of 79 leaves room in buf for the terminator. The field "data.fits   " gives
  // "data.fits", and a longer name is cut at 79 characters.
  const std::size_t lim = name_len < 79 ? name_len : 79;
  while (n < lim && name[n] != ' ' && name[n] != '\0') {
    buf[n] = name[n];
    ++n;
  }
  buf[n] = '\0';
  *flen = pgc::file_size(buf);
}

extern "C" void dispdot_(void) {
  // The flush makes each dot show at once even when standard output is buffered, as it is when
  // piped.
  std::fputc('.', stdout);
  std::fflush(stdout);
}
