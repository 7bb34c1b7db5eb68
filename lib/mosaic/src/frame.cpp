// The reduced frame, read once by the rule its reader gives.
#include <mosaic/frame.h>
#include <mosaic/reduced.h>

#include <pgc/byteorder.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace mosaic {

double date_epoch(const Date& d) {
  // A year plus a fraction built from 30.4-day months, rounded to a tenth. For 2000-07-01,
  // (6*30.4+1)/365 = 0.5025, and 10*2000.5025+0.5 = 20005.525, which truncates to 20005, so
  // 2000.5.
  return 0.1 * static_cast<int>(0.5 + 10.0 * (d.y + ((d.m - 1) * 30.4 + d.d) / 365.0));
}

// A file that does not open yields a frame carrying only the rule, with nothing read and no error
// set here.
Frame Frame::read(const std::string& name, const FrameRule& rule) {
  InFile in(name);
  if (!in.ok()) {
    Frame f;
    f.rule_ = rule;
    return f;
  }
  return read(in, rule);
}

Frame Frame::read(InFile& in, const FrameRule& rule) {
  namespace red = mosaic::red;
  Frame f;
  f.rule_ = rule;
  // Every pixel source is dropped, so a refused frame has no map, buffer or file, and pixel() on
  // it returns NaN.
  auto refuse = [&f](FrameError e) {
    f.error_ = e;
    f.map_.reset();
    f.read_.clear();
    f.pixels_ = nullptr;
    f.file_.reset();
    return std::move(f);
  };
  if (!in.ok()) return refuse(FrameError::missing);
  if (!in.read_exact(f.head_.data(), f.head_.size())) return refuse(FrameError::short_head);
  // Only the header cards are wanted: the size, offset and pixels stay unset.
  if (rule.cards_only) {
    f.error_ = FrameError::none;
    return f;
  }
  if (rule.refuse_16bit && red::int_value(f.head_, red::kBitpix) == 16)
    return refuse(FrameError::bitpix16);

  long long offset = kHeadBytes;
  if (rule.size == FrameSize::assumed) {
    f.n_ = kRedCols;
    f.n2_ = kRedRows;
  } else {
    // NAXIS1 is found by name or taken at a fixed card, and NAXIS2 must be the card after it. A
    // card number of 0 means the card was not found.
    const int k = rule.size == FrameSize::cards ? f.card("NAXIS1  ") : red::kNaxis1;
    if (!k || k >= kCards) return refuse(FrameError::no_size);
    const auto n = red::int_value(f.head_, k), n2 = red::int_value(f.head_, k + 1);
    // An empty value compares unequal to any int, so a reduced frame needs exactly kRedCols by
    // kRedRows. Other rules take each side from 1 to kMaxSide.
    if (rule.size == FrameSize::reduced) {
      if (n != kRedCols || n2 != kRedRows) return refuse(FrameError::size);
    } else if (!n || !n2 || *n < 1 || *n > kMaxSide || *n2 < 1 || *n2 > kMaxSide) {
      return refuse(FrameError::size);
    }
    f.n_ = static_cast<int>(*n);
    f.n2_ = static_cast<int>(*n2);
  }
  // Without an END card in the header, the pixels are taken to begin one block further on.
  if (rule.end_block && !f.card("END     ")) offset += kBlock;

  const std::size_t bytes = 4 * f.count();
  const std::size_t end = static_cast<std::size_t>(offset) + bytes;
  // The file must hold every pixel, 4 bytes for each of count() values, before anything is mapped
  // or read.
  if (in.regular_size() < static_cast<long long>(end)) return refuse(FrameError::short_image);
  f.offset_ = offset;
  // A duplicate descriptor is kept, and the pixels are read later through values() or map(). If
  // the duplicate fails, the frame is mapped as usual.
  if (rule.on_demand && (f.file_ = in.dup())) {
    f.error_ = FrameError::none;
    return f;
  }
  f.map_ = in.map_bytes(end);
  if (f.map_) {
    f.pixels_ = f.map_.get() + offset;
  } else {
    // Not mapped: what lies between the cards and the pixels is skipped, the
    // pixels read whole.
    std::vector<char> skip(static_cast<std::size_t>(offset - kHeadBytes));
    f.read_.resize(bytes);
    if (!in.read_exact(skip.data(), skip.size()) || !in.read_exact(f.read_.data(), bytes))
      return refuse(FrameError::short_image);
    f.pixels_ = f.read_.data();
  }
  f.error_ = FrameError::none;
  return f;
}

std::string Frame::why() const {
  // Messages follow where the size came from: card-sized frames speak of NAXIS1 x NAXIS2, others
  // of the fixed reduced size.
  const bool cards = rule_.size == FrameSize::cards;
  switch (error_) {
    case FrameError::none: return {};
    case FrameError::missing: return "not found";
    case FrameError::short_head:
      if (rule_.cards_only) return "header shorter than 72 cards";
      return cards ? "shorter than 72 header cards"
                   : "shorter than 72 cards and 4032 x 4096 floats";
    case FrameError::no_size: return "no NAXIS1 card followed by NAXIS2";
    case FrameError::size:
      return cards ? "image size NAXIS1 x NAXIS2 not within 1 to 4096"
                   : "image size NAXIS1 x NAXIS2 not 4096 x 4032";
    case FrameError::bitpix16: return "16-bit data, not a reduced frame";
    case FrameError::short_image:
      return cards ? "image shorter than NAXIS1 x NAXIS2 floats"
                   : "shorter than 72 cards and 4032 x 4096 floats";
  }
  return {};
}

std::string Frame::refusal(std::string_view name) const { return std::string(name) + ": " + why(); }

std::string Frame::value_text(int k, int len) const {
  return card_text(head_, k, red::kValueCol, len);
}

int Frame::ccd_number() const {
  const std::string d = card_text(head_, card("CCD_NO: "), red::kCcdDigitCol, 1);
  return d.size() == 1 && d[0] >= '0' && d[0] <= '9' ? d[0] - '0' : 0;
}

std::optional<Date> Frame::date() const {
  const int k = card("DATE-OBS");
  if (!k) return std::nullopt;
  return real_obs_date(value_text(k, 20));
}

float Frame::pixel(std::size_t i) const {
  // Big-endian floats are decoded from the mapped or read bytes. An on-demand frame reads just
  // this value, and a refused frame or failed read gives NaN.
  if (pixels_) return pgc::load_be32f(pixels_ + 4 * i);
  float v;
  return values(&v, i, 1) ? v : std::numeric_limits<float>::quiet_NaN();
}

bool Frame::values(float* out, std::size_t first, std::size_t n) const {
  auto* p = reinterpret_cast<unsigned char*>(out);
  if (!pixels_) {
    // Read straight into the caller's buffer at offset_ plus 4 bytes per skipped value, then
    // byte-swapped in place.
    if (!file_ || !file_->read_at(p, 4 * n, offset_ + static_cast<long long>(4 * first)))
      return false;
    pgc::reverse4(p, 4 * n);
    return true;
  }
  // Copied and turned a piece at a time, while the piece is still in the cache.
  constexpr std::size_t kPiece = std::size_t(1) << 16;
  const unsigned char* from = pixels_ + 4 * first;
  for (std::size_t done = 0; done < 4 * n; done += kPiece) {
    const std::size_t k = std::min(kPiece, 4 * n - done);
    std::memcpy(p + done, from + done, k);
    pgc::reverse4(p + done, k);
  }
  return true;
}

bool Frame::map() {
  // A frame already holding pixels returns true at once. Otherwise map() needs the on-demand
  // duplicate, which it gives up once mapped.
  if (pixels_) return true;
  if (!file_) return false;
  map_ = file_->map_bytes(static_cast<std::size_t>(offset_) + 4 * count());
  if (!map_) return false;
  pixels_ = map_.get() + offset_;
  file_.reset();
  return true;
}

}  // namespace mosaic
