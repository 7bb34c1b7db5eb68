// Driver calls common to the HP, LHP and QPS printer devices.
#include "printer.h"

#include <devices/drivers.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace devices {

// Halftone dot offsets: a cell of level k sets the first k entries of each table.
const int halftone_across[18] = {0, 0, 1, 0, -1, 1, 1, 2, -1, -1, -2, 0, 0, 2, -2, 1, -1, 0};
const int halftone_along[18] = {0, 1, 0, -1, 0, 1, -1, 0, 1, -1, 0, 2, -2, 1, 1, 2, 2, 3};

// Text longer than the field is cut off, and a shorter text is blank-padded. For example, 45
// description bytes into a 32-byte field copies 32 bytes.
void put_field(char *chr, std::size_t chr_len, const char *text, std::size_t n) {
  std::size_t k = std::min(n, chr_len);
  std::memcpy(chr, text, k);
  if (chr_len > k) std::memset(chr + k, ' ', chr_len - k);
}

// Any file still open is dropped first, so a second create never leaves two files pending.
bool PlotFile::create(const std::string &name, bool named) {
  discard();
  name_ = name;
  if (named ? out_.open_named(name) : out_.open(name)) fp_ = out_.stream();
  if (!fp_) out_.drop();
  return fp_ != nullptr;
}

bool PlotFile::commit() {
  if (!fp_) return false;
  // fp_ is cleared first, so write() is a no-op from here on, whatever commit returns.
  fp_ = nullptr;
  const bool ok = out_.commit();
  out_.drop();
  return ok;
}

void PlotFile::discard() {
  fp_ = nullptr;
  out_.drop();
}

namespace {

void warn(const std::string &text) { grwarn_(text.data(), text.size()); }

}  // namespace

void Printer::begin_picture(const float *rbuf) {
  if (spec.layout == Rows) {
    // Rows: the bitmap is sized from the picture's largest x and y. For HP's 2335 by 3199 that
    // gives 0.125 × 2335 = 291.875, so 292 bytes across and 3200 rows.
    ixdim = static_cast<int>(0.125f * rbuf[0]) + 1;
    iydim = static_cast<int>(rbuf[1] + 1);
    stride = std::max(ixdim, spec.min_stride);
    // The top of the picture is the top of the page, whatever its height.
    top = iydim - 1;
  } else {
    // Columns: LHP's 3199 by 2335 gives 3200 columns and 2335 / 8 + 1 = 292 bands.
    ixdim = static_cast<int>(rbuf[0] + 1);
    iydim = static_cast<int>(0.125f * rbuf[1]) + 1;
    stride = ixdim;
  }
  // A zero ixdim marks a picture without a bitmap; opcodes 9 and 14 test for it.
  if (ixdim < 1 || iydim < 1) ixdim = iydim = stride = 0;
  std::size_t need = static_cast<std::size_t>(stride) * static_cast<std::size_t>(iydim);
  try {
    // The buffer only grows; a smaller picture reuses it, and only its first need bytes are
    // cleared.
    if (bits.size() < need) bits.resize(need);
  } catch (const std::bad_alloc &) {
    warn("Cannot allocate the bitmap of " + file.name());
    ixdim = iydim = stride = 0;
    // With all sizes at 0, dot rejects every dot and the fill clears nothing.
    need = 0;
  }
  std::fill(bits.begin(), bits.begin() + static_cast<long>(need), 0);
}

// A colour of 0 clears dots and any other colour sets them. Opcode 13 draws one dot; a line draws
// n + 1 dots. For example, (0,0) to (3,1) gives n = 3 and r = 0, 0.33, 0.67, 1, which round to 0,
// 0, 1, 1.
void Printer::line(const float *rbuf, bool is_line) {
  const bool set = icol != 0;
  float x = rbuf[0], r = along(rbuf[1]);
  int n = 0;
  float dx = 0, dr = 0;
  if (is_line) {
    const float x2 = rbuf[2], r2 = along(rbuf[3]);
    n = nint(std::max(std::fabs(x2 - x), std::fabs(r2 - r)));
    // Using at least 1 avoids a division by zero for a line of zero length.
    const float e = static_cast<float>(std::max(n, 1));
    dx = (x2 - x) / e;
    dr = (r2 - r) / e;
  }
  for (int k = 0; k <= n; ++k) {
    dot(nint(x), nint(r), set);
    x += dx;
    r += dr;
  }
}

void Printer::halftone(const float *rbuf) {
  const int x0 = static_cast<int>(rbuf[0]);
  const int r0 = static_cast<int>(along(rbuf[1]));
  // Limited before rounding: a darkness beyond any integer sets every dot,
  // one that is no number none.
  const float d = rbuf[2];
  if (!(d >= 0.5f)) return;
  // The order has 18 dots: more levels than that darken no further.
  const int n = std::min({nint(std::min(d, 18.0f)), nint(rbuf[3]), 18});
  for (int k = 0; k < n; ++k) dot(x0 + halftone_across[k], r0 + halftone_along[k], true);
}

// This clears whole bytes, that is all 8 y values of each band touched by y0 + 1 to y0 + h, in
// column pairs. For example, x0 = 10 and w = 5 clear columns 10 to 15.
void Printer::blank_rectangle(const float *rbuf) {
  const int x0 = static_cast<int>(rbuf[0]), y0 = static_cast<int>(rbuf[1]);
  const int w = nint(rbuf[2]), h = nint(rbuf[3]);
  if (h < 1) return;
  // Whole pairs of columns from x0 + 1 on, whole bands of y0 + 1 to y0 + h.
  for (int j = 1; j <= h; ++j) {
    const int band = (y0 + j) / 8;
    // The sign test comes before the band test because integer division truncates toward zero: y =
    // -3 would give band 0.
    if (y0 + j < 0 || band >= iydim) continue;
    for (int l = 1, c = 0; c < (w + 1) / 2; l += 2, ++c) {
      const int pair = (x0 + l) / 2;
      for (int col = 2 * pair; col <= 2 * pair + 1; ++col)
        if (x0 + l >= 0 && col < ixdim) bits[static_cast<long>(band) * stride + col] = 0;
    }
  }
}

void Printer::call(const int *ifunc, float *rbuf, int *nbuf, char *chr, int *lchr,
                   std::size_t chr_len) {
  switch (*ifunc) {
    case 1:
      put_field(chr, chr_len, spec.description, spec.field);
      *lchr = static_cast<int>(spec.field);
      *nbuf = 0;
      return;
    case 2:
      // The answer is x range, y range, then colour indices 0 to 1.
      answer(rbuf, nbuf, {0, spec.xmax, 0, spec.ymax, 0, 1});
      *lchr = 0;
      return;
    case 3:
      answer(rbuf, nbuf, {300, 300, 1});
      *lchr = 0;
      return;
    case 4:
      put_field(chr, chr_len, "HNNNNNNNNN", 10);
      *lchr = 10;
      *nbuf = 0;
      return;
    case 5: {
      char name[64];
      std::memset(name, ' ', sizeof name);
      // The default name is blank-padded to 64 bytes before going into the field.
      std::memcpy(name, spec.file, std::strlen(spec.file));
      put_field(chr, chr_len, name, spec.field);
      *lchr = static_cast<int>(spec.field);
      *nbuf = 0;
      return;
    }
    case 6:
      answer(rbuf, nbuf, {0, spec.xmax, 0, spec.ymax});
      *lchr = 0;
      return;
    case 7:
      answer(rbuf, nbuf, {1});
      *lchr = 0;
      return;
    case 9: {
      // A negative lchr counts as 0, and the length never exceeds the field.
      std::size_t n =
          std::min<std::size_t>(*lchr > 0 ? static_cast<std::size_t>(*lchr) : 0, chr_len);
      while (n > 0 && chr[n - 1] == ' ') --n;
      const std::string name(chr, n);
      // Reopening drops a file that was never closed.
      if (open) file.discard();
      open = false;
      // A name other than the device's own default is the user's.
      if (name.empty() || !file.create(name, name != spec.file)) {
        warn("Cannot open graphics device " + name);
        rbuf[0] = 0;
        rbuf[1] = 0;
        *nbuf = -1;
        return;
      }
      const float page[2] = {spec.xmax, spec.ymax};
      // The bitmap is made for the full default page at opening. If it cannot be allocated, the
      // opening fails.
      begin_picture(page);
      if (ixdim == 0) {
        file.discard();
        rbuf[0] = 0;
        rbuf[1] = 0;
        *nbuf = -1;
        return;
      }
      open = true;
      rbuf[0] = 0;
      rbuf[1] = 1;
      *nbuf = 2;
      return;
    }
    case 10:
      // Closing commits the file and warns if the write failed.
      if (open && !file.commit()) warn("Cannot write graphics file " + file.name());
      open = false;
      return;
    case 11: begin_picture(rbuf); return;
    case 12:
    case 13: line(rbuf, *ifunc == 12); return;
    case 14:
      if (!open) return;
      if (ixdim == 0) {  // the bitmap could not be made: the page would be a lie
        file.fail();
        return;
      }
      spec.write(*this);
      return;
    // Indices outside 0 to 11 are clamped; any index above 0 draws.
    case 15: icol = std::clamp(nint(rbuf[0]), 0, 11); return;
    case 18:
      // Devices without erase_text, like every unhandled opcode, report nbuf -1 below.
      if (spec.erase_text) return;
      break;
    case 28: halftone(rbuf); return;
    case 29:
      if (!spec.blank_rect) break;
      blank_rectangle(rbuf);
      return;
    default: break;
  }
  *nbuf = -1;
}

}  // namespace devices
