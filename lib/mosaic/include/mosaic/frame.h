// The reduced frame: every program that reads one opens it here and gets either
// the frame (its cards, size and pixels, and the values read from the cards) or
// one refusal that says why not.
//
// The rules differ where a program's own contract fixes them, so the reader
// takes them as a parameter (FrameRule):
//  - the size: the calibration takes frames of other cameras too, so it finds
//    NAXIS1 by keyword (NAXIS2 on the card after it) and takes 1 to 4096 a
//    side; focstat's measures assume the reduced file's 4096 x 4032, which
//    cards 4 and 5 must give; the preview, the focus marks and the bias frame
//    take any frame of that length as the overscan reduction writes it,
//    whatever its cards say.
//  - 16-bit data: focstat refuses a CCD file that was never reduced.
//  - the header: the calibration takes a header without END among its 72 cards
//    as one of 108, whose third block it skips.
//  - the pointing report reads a calibrated frame's cards and nothing else.
//  - the calibration reads a few pieces about each star: on a sparse frame a
//    piece read from the file costs less than the page it lies in would when
//    mapped, so its frame is read on demand (map() when it wants many after all).
#pragma once

#include <mosaic/cards.h>
#include <mosaic/files.h>
#include <mosaic/names.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mosaic {

// How the frame's size is taken.
enum class FrameSize {
  cards,    // NAXIS1 and NAXIS2 (the card after it), each 1 to kMaxSide
  reduced,  // cards 4 and 5, which must give kRedCols x kRedRows
  assumed,  // kRedCols x kRedRows whatever the cards say
};

struct FrameRule {
  FrameSize size = FrameSize::cards;
  bool refuse_16bit = false;  // BITPIX 16 (card 2) refused
  bool end_block = false;     // no END among the 72 cards: a 2880-byte block skipped
  bool cards_only = false;    // the cards alone, no size or pixels (the pointing report)
  bool on_demand = false;     // the pixels read from the file as asked, none mapped
};

constexpr int kMaxSide = 4096;  // the largest side a frame may have

// Why a frame was not read.
enum class FrameError {
  none,
  missing,      // the file cannot be opened
  short_head,   // shorter than 72 cards
  no_size,      // no NAXIS1 card followed by NAXIS2 (FrameSize::cards)
  size,         // a size outside the rule
  bitpix16,     // 16-bit data refused
  short_image,  // the file ends before its pixels do
};

// The epoch of an observing date in years, rounded to a tenth, as the cards and
// the pointing report give it.
double date_epoch(const Date& d);

class Frame {
 public:
  // The frame in file `name`, or in the open file `in` (read from its current
  // position, which must be the file's start), by the rule.
  // A frame refused for its pixels (short_image) keeps its cards and size.
  static Frame read(const std::string& name, const FrameRule& rule);
  static Frame read(InFile& in, const FrameRule& rule);

  explicit operator bool() const { return error_ == FrameError::none; }
  FrameError error() const { return error_; }
  // The refusal's reason, without the file's name ("image shorter than NAXIS1 x
  // NAXIS2 floats"); empty for a frame that was read.
  std::string why() const;
  // The refusal as the readers tell it: "<name>: <why>".
  std::string refusal(std::string_view name) const;

  // ---- the cards --------------------------------------------------------------
  std::span<const char> cards() const { return head_; }
  std::span<char> cards() { return head_; }
  // Card number (from 1) of keyword key, 0 when none has it.
  int card(std::string_view key) const { return card_find(head_, key); }
  // The value field of card k (kValueCol on, len columns).
  std::string value_text(int k, int len) const;
  // The CCD number: the digit in column 30 of the "CCD_NO: " card; 0 without one.
  int ccd_number() const;
  // The DATE-OBS card's date when it is a real one.
  std::optional<Date> date() const;

  // ---- size and pixels ----------------------------------------------------------
  int n() const { return n_; }    // NAXIS1: values per row
  int n2() const { return n2_; }  // NAXIS2: rows
  std::size_t count() const { return std::size_t(n_) * std::size_t(n2_); }
  // The pixels as the file holds them (big-endian floats, n() per row); null for
  // a frame read on demand until map().
  const unsigned char* bytes() const { return pixels_; }
  // Pixel i (row-major), in host order (on demand: one read of the file each,
  // NaN when it cannot be read).
  float pixel(std::size_t i) const;
  // Pixels first .. first + n - 1 into out, in host order; false when they
  // could not be read (on demand: a file cut short since).
  bool values(float* out, std::size_t first, std::size_t n) const;
  // Maps the pixels of a frame read on demand, for a reader that turns out to
  // want many of them; false (still on demand) when they cannot be mapped.
  bool map();

 private:
  FrameError error_ = FrameError::missing;
  FrameRule rule_;
  std::array<char, kHeadBytes> head_{};
  int n_ = 0, n2_ = 0;
  // The file is mapped (pages shared with the page cache, read once as they
  // are touched), or read whole where it cannot be.
  std::shared_ptr<const unsigned char> map_;
  std::vector<unsigned char, ImageAlloc<unsigned char>> read_;
  const unsigned char* pixels_ = nullptr;
  // Read on demand: the file and where its pixels start.
  std::shared_ptr<InFile> file_;
  long long offset_ = 0;
};

}  // namespace mosaic
