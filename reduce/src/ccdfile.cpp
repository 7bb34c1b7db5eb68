// Reading a CCD file as the splitter wrote it.
#include <reduce/reduce.h>

#include <cstdio>
#include <cstring>

namespace reduce {

CcdRead read_ccd_header(mosaic::InFile& in, char* h, int* kh) {
  std::memset(h, 0, 144 * kCard);
  *kh = 0;
  if (!in.read_exact(h, 108 * kCard)) return CcdRead::too_short;
  *kh = 108;
  const std::span<const char> h108(h, 108 * kCard), h144(h, 144 * kCard);
  auto bitpix = mosaic::card_int(h108, 2, 29);
  auto naxis = mosaic::card_int(h108, 3, 29);
  if (!bitpix || *bitpix != 16 || !naxis || *naxis != 2) return CcdRead::not_16;
  if (!mosaic::card_find(h108, "END")) {
    if (!in.read_exact(h + 108 * kCard, 36 * kCard)) return CcdRead::too_short;
    *kh = 144;
    // Without an END the data would be taken from the wrong place.
    if (!mosaic::card_find(h144, "END")) return CcdRead::no_end;
  }
  return CcdRead::ok;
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
