// QPS: a PostScript program that paints the 300-dpi bitmap row by row, each
// group of 128 dots sent as hexadecimal or named by a one-letter code.
#include "printer.h"

#include <devices/drivers.h>

#include <cstdio>
#include <string>

namespace devices {
namespace {

// The PostScript prelude defines dline, which takes a row offset, moves down by it, and paints one
// 2304-dot mask row. For each group it reads one code letter: 97 ('a') is followed by 32 hex
// digits, 98 ('b') paints the zero string, and 99 ('c') paints the all-ones string.
const char *const header[] = {
    "%! Quorl_ps map_dump",
    "erasepage initgraphics",
    "[-1 0 0 -1 4700 6500] setmatrix",
    "0 0 translate",
    "2 2 scale",
    "/r_data 16 string def",
    "/r_zero 16 string def",
    "/r_full 16 string def",
    "/r_bkg1 16 string def",
    "currentfile r_full readhexstring FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "currentfile r_bkg1 readhexstring 22222222222222222222222222222222",
    "clear",
    "/dline {0 exch translate 2304 1 true matrix",
    "{currentfile read pop dup 97 eq",
    "{pop currentfile r_data readhexstring pop}",
    "{dup 98 eq",
    "{pop r_zero}",
    "{dup 99 eq",
    "{pop r_full}",
    "{100 eq",
    "{r_bkg1}",
    "ifelse}",
    "ifelse}",
    "ifelse}",
    "ifelse",
    "}imagemask} def",
};

// 18 groups of 16 bytes (128 dots) make the 2304-dot row. This fixes min_stride and matches xmax
// 2303.
constexpr int groups = 18;  // 2304 dots a row, as the header paints them

// Rows that are all zero are not written; they only add to skip, so the next written row's dline
// moves over them.
void grqp04(Printer &p) {
  PlotFile &f = p.file;
  for (const char *line : header) {
    f.puts(line);
    f.puts("\n");
  }
  static const char hex[] = "0123456789ABCDEF";
  std::string code;
  // The worst case per group is 'a' plus 32 hex digits, which is 33 characters, plus one for the
  // newline.
  code.reserve(groups * 33 + 1);
  int skip = 0;
  for (int r = 0; r < p.iydim; ++r) {
    const unsigned char *row = p.bits.data() + static_cast<long>(r) * p.stride;
    code.clear();
    bool blank = true;
    for (int g = 0; g < groups; ++g) {
      const unsigned char *b = row + 16 * g;
      bool zero = true, full = true;
      for (int i = 0; i < 16; ++i) {
        zero = zero && b[i] == 0;
        full = full && b[i] == 0xFF;
      }
      if (zero) {
        code += 'b';
        continue;
      }
      blank = false;
      if (full) {
        code += 'c';
        continue;
      }
      code += 'a';
      for (int i = 0; i < 16; ++i) {
        code += hex[b[i] >> 4];
        code += hex[b[i] & 15];
      }
    }
    // For example, if rows 0 and 1 are blank, row 2 is written as "2 dline".
    if (blank) {
      ++skip;
      continue;
    }
    char head[32];
    std::snprintf(head, sizeof head, "%d dline\n", skip);
    f.puts(head);
    code += '\n';
    f.write(code.data(), code.size());
    // dline's translate has no gsave, so offsets add up. The next row is one further down, so skip
    // starts again at 1.
    skip = 1;
  }
  f.puts("showpage\n");
}

const Printer::Spec qps_spec = {.description = "QPS      (quorl, GRAY_pic to ps_file for print)   ",
                                .field = 50,
                                .file = "pgplot.ps",
                                .xmax = 2303,
                                .ymax = 3179,
                                .layout = Printer::Rows,
                                .min_stride = 16 * groups,
                                .erase_text = true,
                                .blank_rect = false,
                                .write = grqp04};

Printer qps(qps_spec);

}  // namespace
}  // namespace devices

// This is the Fortran-callable entry; every function code goes to the shared Printer.
extern "C" void qpdriv_(const int *ifunc, float *rbuf, int *nbuf, char *chr, int *lchr,
                        size_t chr_len) {
  devices::qps.call(ifunc, rbuf, nbuf, chr, lchr, chr_len);
}
