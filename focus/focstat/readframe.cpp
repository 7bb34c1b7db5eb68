// The reduced focus frame: 72 cards, then 4032 rows of 4096 big-endian floats.
#include <mosaic/frame.h>

#include "focstat.h"

namespace focstat {

mosaic::Frame readframe(Focstat& s) {
  // The measures assume the reduced CCD file's size; a CCD file never reduced is refused.
  auto f = mosaic::Frame::read(s.f2, {mosaic::FrameSize::reduced, true, false});
  if (f) f.values(s.c.data(), 0, s.c.size());
  return f;
}

}  // namespace focstat
