// Splitting a raw mosaic frame into four CCD files.
#include <reduce/split.h>

#include <mosaic/reduced.h>

#include <cstdio>
#include <cstring>

namespace reduce {

// Cards 1 to 7 are blanked before the texts go in, so nothing of the camera's longer cards stays
// behind them; the slash goes in after each text, and the CCD digit last, '0' + k giving '1' to
// '4'.
void ccd_cards(char* head, int k) {
  static const char* const text[8] = {
      "SIMPLE  =                    T ", "BITPIX  =                   16 ",
      "NAXIS   =                    2 ", "NAXIS1  =                 4072 / 4032+20*2",
      "NAXIS2  =                 4096 ", "BZERO   =                32768 ",
      "BSCALE  =                    1 ", "CCD_NO: =                    ? ",
  };
  const std::span<char> h(head, 8 * kCard);
  for (int c = 1; c <= 7; ++c) mosaic::card_blank(h, c);
  // Card 8 keeps column 33 and columns 61 to 80 of the camera's card.
  std::memset(mosaic::card(h, mosaic::red::kCcdNo) + 33, ' ', 27);
  for (int c = 1; c <= 8; ++c) {
    std::memcpy(mosaic::card(h, c), text[c - 1], std::strlen(text[c - 1]));
    mosaic::card(h, c)[mosaic::red::kSlashCol - 1] = '/';
  }
  mosaic::card(h, mosaic::red::kCcdNo)[mosaic::red::kCcdDigitCol - 1] = static_cast<char>('0' + k);
}

void place_amp(const std::uint16_t* a, int k, int m, std::uint16_t* b) {
  place_rows(a, k, m, 0, kAmpRows, b);
}

// Flipped rows run from the bottom: row r goes to 4095 - r, so amplifier row 0 lands in row 4095
// and row 2047 in 2048. For either CCD group the four amplifiers take four different mirror and
// flip combinations, so together they rewrite every value of b.
void place_rows(const std::uint16_t* a, int k, int m, int r0, int nrows, std::uint16_t* b) {
  // Amplifiers 1 and 3 of CCDs 1 and 2, 2 and 4 of CCDs 3 and 4 are read out
  // mirrored; 1 and 2 of CCDs 1 and 2, 3 and 4 of CCDs 3 and 4 upside down.
  bool low = k <= 2;
  bool mirrored = low ? (m == 1 || m == 3) : (m == 2 || m == 4);
  bool flipped = low ? (m <= 2) : (m >= 3);
  for (int r = r0; r < r0 + nrows; ++r) {
    const std::uint16_t* src = a + static_cast<std::size_t>(r - r0) * kAmpCols;
    int R = flipped ? kCcdRows - 1 - r : r;
    std::uint16_t* dst = b + static_cast<std::size_t>(R) * kCcdCols;
    // Mirrored rows run backward: data value 0 goes to column 4031 and value 2015 to 2016;
    // overscan value 2016 goes to 4071 and 2035 to 4052.
    if (!mirrored) {
      // Left half of the row; overscan to columns 4032-4051.
      std::memcpy(dst, src, kAmpData * 2);
      std::memcpy(dst + kCcdData, src + kAmpData, 20 * 2);
    } else {
      // Right half, mirrored; overscan mirrored into columns 4052-4071.
      for (int s = 0; s < kAmpData; ++s) dst[kCcdData - 1 - s] = src[s];
      for (int s = kAmpData; s < kAmpCols; ++s) dst[kCcdCols - 1 - (s - kAmpData)] = src[s];
    }
  }
}

namespace {

void too_short(const std::string& name) {
  std::printf("\n\tinput file too short ! %s\n\n", name.c_str());
}

}  // namespace

SplitEnd split_frame(Ccdsplit& st, const std::string& name) {
  if (name.size() <= 5) {
    std::printf("\n\tinput file name too short ! %s\n\n", name.c_str());
    return SplitEnd::failed;
  }
  mosaic::InFile in(name);
  if (!in.ok()) {
    std::printf("\n\tinput file not found ! %s\n\n", name.c_str());
    return SplitEnd::failed;
  }
  char* head = st.head.data();
  if (!read_head_cards(in, head)) {
    too_short(name);
    return SplitEnd::failed;
  }
  const std::span<const char> h108(head, kHeadCards * kCard);
  auto naxis = mosaic::red::int_value(h108, mosaic::red::kNaxis);
  // A raw frame's primary header has NAXIS 0, its images being in the extensions; a missing NAXIS
  // value is refused as well.
  if (!naxis || *naxis != 0) {
    std::printf("\n\tinput_file not a raw_data\n\n");
    return SplitEnd::failed;
  }
  // A non-zero card number means CCDBIN1 is present; a binning other than 1, or an unreadable one,
  // ends the whole run rather than only this frame.
  if (int ib = mosaic::card_find(h108, "CCDBIN1")) {
    auto bin = mosaic::red::int_value(h108, ib);
    if (!bin || *bin != 1) {
      std::printf("\n\t ****** COMBINE CCD ******* \n");
      return SplitEnd::stop_run;
    }
  }
  switch (read_head_rest(in, head, &st.kh)) {
    case HeadRead::ok: break;
    case HeadRead::too_short: too_short(name); return SplitEnd::failed;
    case HeadRead::no_end:
      std::printf("\n\tno END card in the first 144 ! %s\n\n", name.c_str());
      return SplitEnd::failed;
  }
  // A short frame is refused before any CCD file of it is written.
  long long size = in.regular_size();
  // Sixteen extensions follow the header, four amplifiers for each of four CCDs; a negative size
  // skips this check and leaves short data to the reads below.
  if (size >= 0 && size < st.kh * kCard + 16 * kExtBytes) {
    too_short(name);
    return SplitEnd::failed;
  }

  // The header is rewritten for each CCD before its write, and b is reused because the four
  // amplifiers of each CCD cover it whole.
  for (int k = 1; k <= 4; ++k) {
    ccd_cards(head, k);
    for (int m = 1; m <= 4; ++m) {
      // Each extension header is read into h, and at most 78 characters from its card 25 are
      // printed.
      if (!in.read_exact(st.h.data(), st.h.size())) {
        too_short(name);
        return SplitEnd::failed;
      }
      std::printf("%.78s\n", st.h.data() + 24 * kCard);
      // Sixteen reads of 128 rows make one 2048-row amplifier.
      for (int r0 = 0; r0 < kAmpRows; r0 += kAmpChunk) {
        if (!in.read_exact(st.a.data(), st.a.size() * 2)) {
          too_short(name);
          return SplitEnd::failed;
        }
        place_rows(st.a.data(), k, m, r0, kAmpChunk, st.b.data());
      }
      // The padding that completes the extension's last block is read and dropped, so the next
      // read starts at the next extension.
      if (!in.read_exact(st.dd.data(), sizeof st.dd)) {
        too_short(name);
        return SplitEnd::failed;
      }
    }
    st.f1 = mosaic::ccd_name(mosaic::raw_stem(name), k);
    mosaic::OutFile out;
    // A failed write ends the frame, but the CCD files already written for it stay.
    if (!(out.open(st.f1, true) && out.write_all(head, static_cast<std::size_t>(st.kh) * kCard) &&
          out.write_all(st.b.data(), kCcdDataBytes) && out.commit())) {
      std::printf("\n\tcannot write %s\n\n", st.f1.c_str());
      return SplitEnd::failed;
    }
    std::printf("%s produced!\n", st.f1.c_str());
  }
  return SplitEnd::next;
}

}  // namespace reduce
