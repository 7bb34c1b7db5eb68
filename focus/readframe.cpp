// The reduced focus frame: 72 cards, then 4032 rows of 4096 big-endian floats.
#include <pgc/pgc.h>
#include <reduce/reduce.h>

#include "focstat.h"

namespace focstat {

// Fills s.head with the header and s.c with the pixels; any failed check returns before the pixels
// are read.
Frame readframe(Focstat& s) {
  reduce::InFile in(s.f2);
  if (!in.ok()) return Frame::not_found;
  if (!in.read_exact(s.head.data(), s.head.size())) return Frame::short_data;
  const char* h = s.head.data();
  // A second card giving 16 is refused, since the pixels are read as 4-byte floats.
  if (reduce::card_int(h + 80, 25) == 16) return Frame::bitpix16;
  if (reduce::card_int(h + 3 * 80, 25) != kCols || reduce::card_int(h + 4 * 80, 25) != kRows) return Frame::naxis;
  if (!in.read_exact(s.c.data(), s.c.size() * sizeof(float))) return Frame::short_data;
  // Reverses each 4-byte word of the big-endian floats.
  pgc::swap4(s.c.data(), static_cast<int>(s.c.size() * sizeof(float)));
  return Frame::ok;
}

}  // namespace focstat
