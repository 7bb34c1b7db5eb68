// The raster that the three printer devices (HP, LHP, QPS) draw into, their
// plot file and their common handling of the driver calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include <mosaic/outfile.h>

namespace devices {

// Nearest integer, halves away from zero, of a single-precision value.
inline int nint(float v) {
  return v >= 0 ? static_cast<int>(v + 0.5f) : static_cast<int>(v - 0.5f);
}

// Copies text into the caller's field of chr_len bytes, blank-padding the
// rest of the field; never writes past it.
void put_field(char *chr, std::size_t chr_len, const char *text, std::size_t n);

// Returns values in rbuf and their count in nbuf (an inquiry's answer).
inline void answer(float *rbuf, int *nbuf, std::initializer_list<float> v) {
  int n = 0;
  for (float x : v) rbuf[n++] = x;
  *nbuf = n;
}

// Halftone dot order: offsets across (x) and along (down the page on HP and
// QPS, up on LHP) of the 18 dots of a cell.
extern const int halftone_across[18];
extern const int halftone_along[18];

// A plot file: the system's one output writer (mosaic::OutFile, which puts it
// under its own name only when it is complete) as a stream, open between
// create() and commit() or discard().
class PlotFile {
 public:
  // named: the name is the user's (a device or FIFO is written straight to).
  bool create(const std::string &name, bool named = false);
  std::FILE *fp() const { return fp_; }
  void write(const void *p, std::size_t n) {
    if (fp_) out_.write_all(p, n);
  }
  void puts(const char *s) { write(s, std::char_traits<char>::length(s)); }
  void fail() { out_.fail(); }
  // Closes and renames; false (and nothing under the name) on a write error.
  bool commit();
  void discard();
  const std::string &name() const { return name_; }

 private:
  mosaic::OutFile out_;      // the file, under a temporary name until commit()
  std::FILE *fp_ = nullptr;  // out_'s stream while open
  std::string name_;         // the name it takes on commit()
};

// One printer device. Its bitmap holds one bit per dot, 8 dots a byte with
// the first dot in bit 7:
//   Rows layout (HP, QPS): `stride` bytes a row, row 0 at the top of the
//     picture; device y lies at row `top` - y.
//   Columns layout (LHP): `iydim` bands of 8 y values, each `ixdim` bytes,
//     one byte per column x; y = 8 b + j is bit 7 - j of band b.
class Printer {
 public:
  enum Layout { Rows, Columns };
  struct Spec {
    const char *description;  // opcode 1 text
    std::size_t field;        // length of the description and the file-name field
    const char *file;         // default plot file name
    float xmax, ymax;         // default view surface (and largest x, y)
    Layout layout;
    int min_stride;            // Rows: least bytes a row (the QPS writer reads 288)
    bool erase_text;           // opcode 18 accepted (and ignored)
    bool blank_rect;           // opcode 29 performed
    void (*write)(Printer &);  // writes the current picture to the plot file
  };

  explicit Printer(const Spec &s) : spec(s) {}
  void call(const int *ifunc, float *rbuf, int *nbuf, char *chr, int *lchr, std::size_t chr_len);

  const Spec &spec;
  int ixdim = 0, iydim = 0;        // picture: bytes (Rows) or columns (Columns), and rows or bands
  int stride = 0;                  // bytes from one row or band to the next
  int top = 0;                     // Rows: bitmap row of y = 0
  int icol = 0;                    // current colour 0 to 11; kept across pictures and openings
  std::vector<std::uint8_t> bits;  // the bitmap
  PlotFile file;                   // the open plot file
  bool open = false;

  // Dot at device x and bitmap row (Rows) or device y (Columns); outside
  // the bitmap nothing happens.
  void dot(int x, int r, bool set) {
    long idx;
    std::uint8_t mask;
    if (spec.layout == Rows) {
      if (x < 0 || r < 0 || x >= 8 * ixdim || r >= iydim) return;
      idx = static_cast<long>(r) * stride + x / 8;
      mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
    } else {
      if (x < 0 || r < 0 || x >= ixdim || r >= 8 * iydim) return;
      idx = static_cast<long>(r / 8) * stride + x;
      mask = static_cast<std::uint8_t>(0x80u >> (r % 8));
    }
    if (set)
      bits[idx] |= mask;
    else
      bits[idx] &= static_cast<std::uint8_t>(~mask);
  }

 private:
  void begin_picture(const float *rbuf);
  void line(const float *rbuf, bool is_line);
  void halftone(const float *rbuf);
  void blank_rectangle(const float *rbuf);
  // Bitmap coordinate along the page of device y: the row on Rows, y itself on Columns.
  float along(float y) const { return spec.layout == Rows ? static_cast<float>(top) - y : y; }
};

}  // namespace devices
