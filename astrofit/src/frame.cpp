// Header cards and image of the reduced CCD file.
#include <algorithm>

#include "astrofit/astrofit.h"

namespace astrofit {

static Finish refuse(const Astrofit& s) {
  return Finish{"astrofit: " + s.frame.file.refusal(s.job.f1) + "; file left untouched\n", 1};
}

void readhead(Astrofit& s, mosaic::InFile& f) {
  // Frames of other cameras too: the size from the cards; a header without END
  // among its 72 cards is one of 108.
  s.frame.file = mosaic::Frame::read(f, {mosaic::FrameSize::cards, false, true});
  const mosaic::FrameError e = s.frame.file.error();
  s.frame.n = s.frame.file.n();
  s.frame.n2 = s.frame.file.n2();
  // Pixels that are not all there are told after the cards' own checks.
  if (e != mosaic::FrameError::none && e != mosaic::FrameError::short_image) throw refuse(s);
  std::copy(s.frame.file.cards().begin(), s.frame.file.cards().end(), s.frame.head.begin());
}

void readimage(Astrofit& s) {
  if (!s.frame.file) throw refuse(s);
  s.frame.map.clear();
}

}  // namespace astrofit
