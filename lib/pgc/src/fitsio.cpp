// FITS image and window readers, raw byte access to existing files.
#include <pgc/pgc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kBlock = 2880;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_update(const char* name) { return File(std::fopen(name, "r+b")); }

// Name from a blank-padded field: ends at a blank, a control character or a
// byte above 127, at most 60 characters.
void copy_name(const char* f1, std::size_t len, char (&out)[61]) {
  std::size_t n = 0;
  while (n < 60 && n < len) {
    const unsigned char c = static_cast<unsigned char>(f1[n]);
    if (c <= ' ' || c > 127) break;
    out[n] = static_cast<char>(c);
    ++n;
  }
  out[n] = '\0';
}

// Opens the file named by a blank-padded field for update; says "open error" when it cannot.
File open_field(const char* f1, std::size_t len) {
  char name[61];
  copy_name(f1, len, name);
  File f = open_update(name);
  if (!f) std::printf("open error\n");
  return f;
}

// Reads one header block; what a short file lacks reads as blanks.
bool read_block(std::FILE* f, char* block) {
  std::memset(block, ' ', kBlock);
  return std::fread(block, 1, kBlock, f) > 0;
}

// Integer from column 24 of a card onwards (leading blanks skipped), as the
// library's callers have always had readfits_ take BITPIX and NAXIS. Its own
// rule, not mosaic's card readers (value field from column 11): pgc lies below
// mosaic and cannot call it, and the two read different columns.
bool card_int(const char* card, int* v) {
  char text[58];
  std::memcpy(text, card + 23, 57);
  text[57] = '\0';
  return std::sscanf(text, "%d", v) == 1;
}

// Header length in bytes of a float image whose END lies within the first
// five blocks; 0 when it does not.
long float_header(std::FILE* f) {
  char block[kBlock];
  for (int b = 1; b <= 5; ++b) {
    if (!read_block(f, block)) return 0;
    if (pgc::indexpos(block, "END     ", 36) < 36) return static_cast<long>(b) * kBlock;
  }
  return 0;
}

// Reads count items of size bytes at byte offset pos into buf; what lies
// outside the file reads as zeros.
void read_at(std::FILE* f, long pos, void* buf, std::size_t size, std::size_t count) {
  std::memset(buf, 0, size * count);
  if (pos < 0 || std::fseek(f, pos, SEEK_SET) != 0) return;
  (void)std::fread(buf, size, count, f);
}

// The 101 x 101 float window about (ix, iy) of a 2048-column float image, rows 1 .. 2048:
// fn(k, row) for each window row k (0 .. 100) that lies on the image.
template <class Fn>
void window101(std::FILE* f, long head, int ix, int iy, Fn fn) {
  float row[101];
  for (int k = 0; k <= 100; ++k) {
    const int r = iy - 50 + k;
    if (r < 1 || r > 2048) continue;
    read_at(f, head + (static_cast<long>(r - 1) * 2048 + (ix - 50) - 1) * 4, row, 4, 101);
    pgc::swap4(row, 101 * 4);
    fn(k, row);
  }
}

}  // namespace

namespace pgc {

FitsRead readfits(const char* name, void* a, long long abytes, int* n1, int* n2) {
  *n1 = 0;
  *n2 = 0;
  File f = open_update(name);
  if (!f) return FitsRead::missing;
  std::vector<char> head(10 * kBlock, ' ');
  char* block = head.data();
  read_block(f.get(), block);
  const int ib = pgc::indexpos(block, "BITPIX  ", 36);
  if (ib >= 36) return FitsRead::no_image;
  int bitpix = 0;
  if (!card_int(block + 80 * ib, &bitpix)) return FitsRead::no_image;
  if (bitpix != 8 && bitpix != 16 && bitpix != 32 && bitpix != 64 && bitpix != -32 && bitpix != -64)
    return FitsRead::no_image;
  const int nbyte = std::abs(bitpix) / 8;
  const int ia = pgc::indexpos(block, "NAXIS1  ", 36);
  if (ia >= 36) return FitsRead::no_image;
  int blocks = 1;
  while (pgc::indexpos(head.data() + static_cast<long>(blocks - 1) * kBlock, "END     ", 36) >=
         36) {
    if (blocks == 10) return FitsRead::no_image;
    read_block(f.get(), head.data() + static_cast<long>(blocks) * kBlock);
    ++blocks;
  }
  int v1 = 0, v2 = 0;
  if (!card_int(head.data() + 80L * ia, &v1)) v1 = 0;
  if (ia + 1 < 36 * blocks && !card_int(head.data() + 80L * (ia + 1), &v2)) v2 = 0;
  if (v1 < 0 || v2 < 0) return FitsRead::no_image;
  const long long want = static_cast<long long>(v1) * v2 * nbyte;
  if (want > abytes) return FitsRead::too_large;
  *n1 = v1;
  *n2 = v2;
  if (want == 0) return FitsRead::ok;
  (void)std::fread(a, 1, static_cast<std::size_t>(want), f.get());
  f.reset();
  // Byte reversal runs over whole groups; images above 2 GiB are reversed in pieces.
  char* p = static_cast<char*>(a);
  for (long long done = 0; done < want;) {
    const long long piece = std::min<long long>(want - done, 1LL << 30);
    if (nbyte == 2) pgc::swap2(p + done, static_cast<int>(piece));
    if (nbyte == 4) pgc::swap4(p + done, static_cast<int>(piece));
    done += piece;
  }
  return FitsRead::ok;
}

FitsRead readcn(const char* name, float* map, int ix, int iy, int n) {
  if (n > 2048) return FitsRead::too_large;
  File f = open_update(name);
  if (!f) return FitsRead::missing;
  const long head = float_header(f.get());
  if (head == 0) return FitsRead::no_image;
  if (n <= 0) return FitsRead::ok;
  float row[2048];
  int out = 0;
  for (int r = iy; r < iy + n; ++r) {
    if (r < 0 || r > 2047) continue;
    read_at(f.get(), head + (static_cast<long>(r) * 2048 + ix) * 4, row, 4, n);
    pgc::swap4(row, n * 4);
    for (int j = 0; j < n; ++j) map[static_cast<long>(out) * n + j] = row[j] > 0.0f ? row[j] : 0.0f;
    ++out;
  }
  return FitsRead::ok;
}

}  // namespace pgc

// The by-reference forms have no way to answer: they say what went wrong.
extern "C" void readfits_(const char* f1, void* a, int* n1, int* n2, const long long* abytes,
                          std::size_t f1_len) {
  char name[61];
  copy_name(f1, f1_len, name);
  // without a size every image is too large for the buffer
  switch (pgc::readfits(name, a, abytes ? *abytes : -1, n1, n2)) {
    case pgc::FitsRead::missing: std::printf("open error\n"); break;
    case pgc::FitsRead::too_large: std::printf("image too large for the buffer\n"); break;
    case pgc::FitsRead::ok:
    case pgc::FitsRead::no_image: break;
  }
}

extern "C" void readcn_(const char* f1, float* map, int* ix, int* iy, int* n, std::size_t f1_len) {
  char name[61];
  copy_name(f1, f1_len, name);
  switch (pgc::readcn(name, map, *ix, *iy, *n)) {
    case pgc::FitsRead::missing: std::printf("open error\n"); break;
    case pgc::FitsRead::too_large: std::printf("window too large\n"); break;
    case pgc::FitsRead::ok:
    case pgc::FitsRead::no_image: break;
  }
}

// map must hold 101 x 101 floats. Image rows 1 .. 2048.
extern "C" void readcc_(const char* f1, float* map, int* ix, int* iy, std::size_t f1_len) {
  File f = open_field(f1, f1_len);
  if (!f) return;
  const long head = float_header(f.get());
  if (head == 0) return;
  for (int i = 0; i < 101 * 101; ++i) map[i] = -1.0f;
  window101(f.get(), head, *ix, *iy, [map](int k, const float* row) {
    for (int q = 0; q <= 100; ++q) map[(100 - k) * 101 + (100 - q)] = row[q] < 0.0f ? 0.0f : row[q];
  });
}

// map must hold 101 x 101 16-bit values. Image rows 1 .. 2048.
extern "C" void readc_(const char* f1, short* map, int* ix, int* iy, std::size_t f1_len) {
  File f = open_field(f1, f1_len);
  if (!f) return;
  const long head = float_header(f.get());
  if (head == 0) return;
  for (int i = 0; i < 101 * 101; ++i) map[i] = 32767;
  window101(f.get(), head, *ix, *iy, [map](int k, const float* row) {
    for (int q = 0; q <= 100; ++q) {
      float v = row[q] * 0.25f;
      if (!(v > 0.0f)) v = 0.0f;
      if (v > 32766.0f) v = 32766.0f;
      map[k * 101 + q] = static_cast<short>(v);
    }
  });
}

// map must hold 101 x 101 16-bit values. Image rows 1 .. n2.
extern "C" void readd_(const char* f1, short* map, int* ix, int* iy, int* n1, int* n2,
                       std::size_t f1_len) {
  File f = open_field(f1, f1_len);
  if (!f) return;
  for (int i = 0; i < 101 * 101; ++i) map[i] = 32767;
  short row[101];
  for (int k = 0; k <= 100; ++k) {
    const int r = *iy - 50 + k;
    if (r < 1 || r > *n2) continue;
    read_at(f.get(), 8640 + (static_cast<long>(r - 1) * *n1 + (*ix - 50) - 1) * 2, row, 2, 101);
    pgc::swap2(row, 101 * 2);
    for (int q = 0; q <= 100; ++q) {
      short v = row[q];
      if (v < 0) v = 0;
      if (v == 32767) v = 32766;
      map[(100 - k) * 101 + q] = v;
    }
  }
}

extern "C" void tvcoordc_(const char* f1, const char* a) {
  File f = open_update(f1);
  if (!f) {
    std::printf("error\n");
    return;
  }
  if (std::fwrite(a, 1, 72 * 80, f.get()) != 72 * 80) std::printf("error\n");
}

extern "C" void tvread_(const char* f1, void* a, int* len, int* pos) {
  File f = open_update(f1);
  if (!f) {
    std::printf("error\n");
    return;
  }
  if (*len <= 0 || std::fseek(f.get(), *pos, SEEK_SET) != 0) return;
  (void)std::fread(a, 1, static_cast<std::size_t>(*len), f.get());
}

extern "C" void tvwrite_(const char* f1, const void* a, int* len, int* pos) {
  File f = open_update(f1);
  if (!f) {
    std::printf("error\n");
    return;
  }
  if (*len <= 0) return;
  if (std::fseek(f.get(), *pos, SEEK_SET) != 0 ||
      std::fwrite(a, 1, static_cast<std::size_t>(*len), f.get()) !=
          static_cast<std::size_t>(*len) ||
      std::fflush(f.get()) != 0)
    std::printf("error\n");
}

// A file that cannot be created, or appended to because it does not exist,
// prints "error" like the other raw writers.
extern "C" void writefits_(const char* f1, const void* a, int* len, int* flag) {
  File f(*flag == 1 ? std::fopen(f1, "wb") : std::fopen(f1, "r+b"));
  if (!f || (*flag != 1 && std::fseek(f.get(), 0, SEEK_END) != 0)) {
    std::printf("error\n");
    return;
  }
  const std::size_t n = *len > 0 ? static_cast<std::size_t>(*len) : 0;
  if ((n && std::fwrite(a, 1, n, f.get()) != n) || std::fflush(f.get()) != 0)
    std::printf("error\n");
}
