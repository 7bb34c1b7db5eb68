// Reading the camera's primary header, and a CCD file as the splitter wrote it.
#include <reduce/reduce.h>

#include <mosaic/reduced.h>

#include <cstdio>
#include <cstring>

namespace reduce {

// All card slots are zeroed first, so the slots past the first block stay zero when the header
// ends within it; only kHeadCards cards are read here.
bool read_head_cards(mosaic::InFile& in, char* h) {
  std::memset(h, 0, kMaxHeadCards * kCard);
  return in.read_exact(h, kHeadCards * kCard);
}

// When the first block holds an END card the header is complete; otherwise the rest up to
// kMaxHeadCards is read and must hold END. *kh ends as the count of cards read, so the next read
// starts at the image data.
HeadRead read_head_rest(mosaic::InFile& in, char* h, int* kh) {
  *kh = kHeadCards;
  if (mosaic::card_find({h, kHeadCards * kCard}, "END")) return HeadRead::ok;
  if (!in.read_exact(h + kHeadCards * kCard, (kMaxHeadCards - kHeadCards) * kCard))
    return HeadRead::too_short;
  *kh = kMaxHeadCards;
  if (!mosaic::card_find({h, kMaxHeadCards * kCard}, "END")) return HeadRead::no_end;
  return HeadRead::ok;
}

CcdRead read_ccd_header(mosaic::InFile& in, char* h, int* kh) {
  *kh = 0;
  if (!read_head_cards(in, h)) return CcdRead::too_short;
  *kh = kHeadCards;
  const std::span<const char> h108(h, kHeadCards * kCard);
  auto bitpix = mosaic::red::int_value(h108, mosaic::red::kBitpix);
  auto naxis = mosaic::red::int_value(h108, mosaic::red::kNaxis);
  // Only a 16-bit, two-axis image passes; a missing BITPIX or NAXIS card fails as well.
  if (!bitpix || *bitpix != 16 || !naxis || *naxis != 2) return CcdRead::not_16;
  switch (read_head_rest(in, h, kh)) {
    case HeadRead::ok: return CcdRead::ok;
    case HeadRead::no_end: return CcdRead::no_end;
    case HeadRead::too_short: return CcdRead::too_short;
  }
  // Reached only if read_head_rest returns a value outside its three enum cases.
  return CcdRead::too_short;
}

bool read_ccd_data(mosaic::InFile& in, std::uint16_t* b) { return in.read_exact(b, kCcdDataBytes); }

void ccd_read_message(CcdRead r, const std::string& name) {
  switch (r) {
    case CcdRead::ok: break;
    case CcdRead::not_16: std::printf("\n\tinput file must_be *_?.fit(16)\n\n"); break;
    case CcdRead::no_end:
      std::printf("\n\tno END card in the first 144 ! %s\n\n", name.c_str());
      break;
    case CcdRead::too_short: std::printf("\n\tinput file too short ! %s\n\n", name.c_str()); break;
  }
}

}  // namespace reduce
