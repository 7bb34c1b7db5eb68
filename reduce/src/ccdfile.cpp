// Reading a CCD file as the splitter wrote it.
#include <reduce/reduce.h>

#include <pgc/pgc.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace reduce {

std::optional<long> card_int(const char* card, int column) {
  // Bounded to the card: the number must stand in this card, not run on.
  char buf[kCard + 1];
  int n = kCard - (column - 1);
  if (n <= 0) return std::nullopt;
  std::memcpy(buf, card + column - 1, static_cast<std::size_t>(n));
  buf[n] = '\0';
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(buf, &end, 10);
  if (end == buf || errno == ERANGE || v > 2147483647L || v < -2147483647L) return std::nullopt;
  return v;
}

CcdRead read_ccd_header(InFile& in, char* h, int* kh) {
  std::memset(h, 0, 144 * kCard);
  *kh = 0;
  if (!in.read_exact(h, 108 * kCard)) return CcdRead::too_short;
  *kh = 108;
  auto bitpix = card_int(h + 1 * kCard, 29);
  auto naxis = card_int(h + 2 * kCard, 29);
  if (!bitpix || *bitpix != 16 || !naxis || *naxis != 2) return CcdRead::not_16;
  if (pgc::indexpos(h, "END     ", 108) == 108) {
    if (!in.read_exact(h + 108 * kCard, 36 * kCard)) return CcdRead::too_short;
    *kh = 144;
    // Without an END the data would be taken from the wrong place.
    if (pgc::indexpos(h, "END     ", 144) == 144) return CcdRead::no_end;
  }
  return CcdRead::ok;
}

bool read_ccd_data(InFile& in, std::uint16_t* b) {
  return in.read_exact(b, kCcdDataBytes);
}

void ccd_read_message(CcdRead r, const std::string& name) {
  switch (r) {
    case CcdRead::ok:
      break;
    case CcdRead::not_16:
      std::printf("\n\tinput file must_be *_?.fit(16)\n\n");
      break;
    case CcdRead::no_end:
      std::printf("\n\tno END card in the first 144 ! %s\n\n", name.c_str());
      break;
    case CcdRead::too_short:
      std::printf("\n\tinput file too short ! %s\n\n", name.c_str());
      break;
  }
}

}  // namespace reduce
