// Header cards and image of the reduced CCD file.
#include <algorithm>

#include "astrofit/astrofit.h"

namespace astrofit {

static Finish refuse(const Astrofit& s, const Frame& frame) {
  return Finish{"astrofit: " + frame.file.refusal(s.job.f1) + "; file left untouched\n", 1};
}

void readhead(const Astrofit& s, Frame& frame, mosaic::InFile& f) {
  // Frames of other cameras too: the size from the cards; a header without END
  // among its 72 cards is one of 108. The pixels are read on demand: sky_seeing
  // wants a few pieces about each star, and maps the frame when they are many.
  frame.file = mosaic::Frame::read(f, {mosaic::FrameSize::cards, false, true, false, true});
  const mosaic::FrameError e = frame.file.error();
  frame.n = frame.file.n();
  frame.n2 = frame.file.n2();
  // Pixels that are not all there are told after the cards' own checks.
  if (e != mosaic::FrameError::none && e != mosaic::FrameError::short_image) throw refuse(s, frame);
  std::copy(frame.file.cards().begin(), frame.file.cards().end(), frame.head.begin());
}

void readimage(const Astrofit& s, Frame& frame) {
  if (!frame.file) throw refuse(s, frame);
  frame.map.clear();
}

}  // namespace astrofit
