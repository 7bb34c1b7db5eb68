// HP and LHP: PCL raster pages for laser printers at 300 dots an inch.
#include "printer.h"

#include <devices/drivers.h>

#include <cstdio>

namespace devices {
namespace {

const char setup[] =
    "  \x1b"
    "E\x1b*p+1Y\x1b*t300R";  // reset, one dot down, 300 dpi
const char eject[] = "\x1b&l0H";

// One raster record: skip count, horizontal position, the bytes from the
// first to the last non-zero one.
void record(PlotFile &f, int skip, int first, const unsigned char *bytes, int n) {
  char head[64];
  int k = std::snprintf(head, sizeof head, "\x1b*p+%dy%dX\x1b*r1A\x1b*b%03dW", skip, 8 * first, n);
  f.write(head, static_cast<std::size_t>(k));
  f.write(bytes, static_cast<std::size_t>(n));
  f.puts("\x1b*rB");
}

// Writes `rows` printer rows of `len` bytes; byte i of row r is at
// base + r * row_step + i * byte_step.
void write_page(Printer &p, int rows, int len, long row_step, long byte_step) {
  PlotFile &f = p.file;
  f.write(setup, sizeof setup - 1);
  std::vector<unsigned char> row(static_cast<std::size_t>(len));
  int skip = 0;
  for (int r = 0; r < rows; ++r) {
    for (int i = 0; i < len; ++i) row[i] = p.bits[r * row_step + i * byte_step];
    int first = 0, last = len - 1;
    while (first < len && row[first] == 0) ++first;
    while (last >= first && row[last] == 0) --last;
    if (first == len) {
      ++skip;
      continue;
    }
    record(f, skip, first, row.data() + first, last - first + 1);
    skip = 0;
  }
  f.write(eject, sizeof eject - 1);
}

void grhp04(Printer &p) { write_page(p, p.iydim, p.ixdim, p.stride, 1); }
// LHP: printer row k is column x = k, its bytes the bands from y = 0 up.
void grlh04(Printer &p) { write_page(p, p.ixdim, p.iydim, 1, p.stride); }

const Printer::Spec hp_spec = {.description = "HP      (quorl, portrait  for hp_printer)    ",
                               .field = 45,
                               .file = "pgplot.hp",
                               .xmax = 2335,
                               .ymax = 3199,
                               .layout = Printer::Rows,
                               .min_stride = 0,
                               .erase_text = false,
                               .blank_rect = false,
                               .write = grhp04};
const Printer::Spec lhp_spec = {.description = "LHP      (quorl, landscape for hp_printer)   ",
                                .field = 45,
                                .file = "pgplot.lh",
                                .xmax = 3199,
                                .ymax = 2335,
                                .layout = Printer::Columns,
                                .min_stride = 0,
                                .erase_text = false,
                                .blank_rect = true,
                                .write = grlh04};

Printer hp(hp_spec);
Printer lhp(lhp_spec);

}  // namespace
}  // namespace devices

extern "C" void hpdriv_(const int *ifunc, float *rbuf, int *nbuf, char *chr, int *lchr,
                        size_t chr_len) {
  devices::hp.call(ifunc, rbuf, nbuf, chr, lchr, chr_len);
}

extern "C" void lhdriv_(const int *ifunc, float *rbuf, int *nbuf, char *chr, int *lchr,
                        size_t chr_len) {
  devices::lhp.call(ifunc, rbuf, nbuf, chr, lchr, chr_len);
}
