// The raw frame splitter: one raw mosaic frame becomes four CCD files.
#pragma once

#include <reduce/reduce.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace reduce {

constexpr std::size_t kAmpBytes = std::size_t(kAmpRows) * kAmpCols * 2;
// Values that complete the last block of an amplifier image.
constexpr int kPadValues = static_cast<int>((kBlock - kAmpBytes % kBlock + 1) / 2);
static_assert(kPadValues == 512);
// One amplifier extension: 72 header cards, the image, the padding.
constexpr long long kExtBytes = 72LL * kCard + static_cast<long long>(kAmpBytes) + 2 * kPadValues;

// Replaces cards 1 to 8 of the primary header by those of the CCD file of CCD k.
void ccd_cards(char* head, int k);

// Puts amplifier m (1 to 4) of CCD k (1 to 4) into the 4096 x 4072 CCD image b,
// the overscan strips already gathered at the right edge of each row. Values
// are copied as stored.
void place_amp(const std::uint16_t* a, int k, int m, std::uint16_t* b);
// The same for amplifier rows r0 .. r0 + nrows - 1, held in a from its start.
void place_rows(const std::uint16_t* a, int k, int m, int r0, int nrows, std::uint16_t* b);

// Amplifier rows read and placed at a time (a piece that stays in cache).
constexpr int kAmpChunk = 128;
static_assert(kAmpRows % kAmpChunk == 0);

// State of one run of the splitter.
struct Ccdsplit {
  std::vector<char> head = std::vector<char>(kMaxHeadCards * kCard);  // primary header
  std::vector<char> h = std::vector<char>(72 * kCard);                // current extension header
  mosaic::Image<std::uint16_t> a{std::size_t(kAmpChunk) * kAmpCols};  // rows of one amplifier
  mosaic::Image<std::uint16_t> b{std::size_t(kCcdRows) * kCcdCols};   // the CCD image being built
  std::array<std::uint16_t, kPadValues> dd{};  // padding that ends an amplifier extension
  int kh = 0;                                  // cards of the primary header, 108 or 144
  std::string f1;                              // name of the CCD file being written
};

enum class SplitEnd { next, failed, stop_run };

// Splits one raw frame; failed when it was refused or a CCD file of it could not be
// written (the run goes on), stop_run when the frame is binned and the run must end.
SplitEnd split_frame(Ccdsplit& st, const std::string& name);

}  // namespace reduce
