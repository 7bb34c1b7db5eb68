// The reduced focus frame: 72 cards, then 4032 rows of 4096 big-endian floats.
#include <pgc/pgc.h>
#include <mosaic/cards.h>
#include <mosaic/files.h>
#include <mosaic/reduced.h>

#include "focstat.h"

namespace focstat {

Frame readframe(Focstat& s) {
  mosaic::InFile in(s.f2);
  if (!in.ok()) return Frame::not_found;
  if (!in.read_exact(s.head.data(), s.head.size())) return Frame::short_data;
  namespace red = mosaic::red;
  if (red::int_value(s.head, red::kBitpix) == 16) return Frame::bitpix16;
  if (red::int_value(s.head, red::kNaxis1) != kCols ||
      red::int_value(s.head, red::kNaxis2) != kRows)
    return Frame::naxis;
  if (!in.read_exact(s.c.data(), s.c.size() * sizeof(float))) return Frame::short_data;
  pgc::swap4(s.c.data(), static_cast<int>(s.c.size() * sizeof(float)));
  return Frame::ok;
}

}  // namespace focstat
