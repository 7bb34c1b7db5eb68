// Reading an input: the first header block, the rest of the header, the rows.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include <mosaic/cards.h>
#include <mosaic/reduced.h>
#include <pgc/byteorder.h>
#include <pgc/pgc.h>

#include "thumbgif.h"

namespace thumb {

const char* message(Read r) {
  switch (r) {
    case Read::ok: return "";
    case Read::missing: return " file not find !\n";
    case Read::too_big: return " not a 1k~8k CCD file !\n";
    case Read::too_small: return " too small for a thumbnail !\n";
    case Read::bad_bitpix: return " BITPIX neither 16 nor -32 !\n";
    case Read::no_end: return " no END card in the header !\n";
    case Read::short_data: return " file shorter than its image !\n";
  }
  return "";
}

namespace {

bool has_end(const char* block) {
  return mosaic::card_find(std::span<const char>(block, kBlock), "END     ") > 0;
}

std::size_t pixel_bytes(const thumbgif& t) { return t.bitpix == 16 ? 2 : 4; }

// n values of the file's bytes (big-endian) as floats; 16-bit values plus BZERO.
void convert(const thumbgif& t, const unsigned char* raw, std::size_t n, float* out) {
  const auto bzero = static_cast<float>(t.bzero);
  for (std::size_t i = 0; i < n; ++i) {
    const auto s = static_cast<std::int16_t>(pgc::load_be16(raw + 2 * i));
    out[i] = static_cast<float>(s) + bzero;
  }
}

// n rows read at the reading position (pipes) or at their place into out.
bool rowbytes(thumbgif& t, mosaic::InFile& in, int r0, int n, float* out, bool at) {
  const std::size_t count = static_cast<std::size_t>(n) * t.naxis1;
  const long long pos = t.data_at + static_cast<long long>(r0) * t.naxis1 * pixel_bytes(t);
  if (t.bitpix == 16) {
    t.raw.resize(std::min<std::size_t>(count, std::size_t(1) << 20) * 2);
    // 16-bit rows go through the byte buffer in pieces.
    for (std::size_t done = 0; done < count;) {
      const std::size_t k = std::min(count - done, t.raw.size() / 2);
      if (!(at ? in.read_at(t.raw.data(), k * 2, pos + static_cast<long long>(done) * 2)
               : in.read_exact(t.raw.data(), k * 2)))
        return false;
      convert(t, t.raw.data(), k, out + done);
      done += k;
    }
    return true;
  }
  if (!(at ? in.read_at(out, count * 4, pos) : in.read_exact(out, count * 4))) return false;
  pgc::swap4(out, static_cast<int>(count * 4));
  return true;
}

}  // namespace

Read readhead(thumbgif& t) {
  t.in = std::make_unique<mosaic::InFile>(t.f1);
  mosaic::InFile& in = *t.in;
  if (!in.ok()) return Read::missing;
  t.whole = false;
  // A file shorter than one block has no header to speak of.
  if (!in.read_exact(t.head.data(), kBlock)) return Read::no_end;
  const std::span<const char> h(t.head.data(), kBlock);
  namespace red = mosaic::red;
  t.bitpix = static_cast<int>(red::int_value(h, red::kBitpix).value_or(0));
  const long n1 = red::int_value(h, red::kNaxis1).value_or(0),
             n2 = red::int_value(h, red::kNaxis2).value_or(0);
  if (n1 < 1 || n2 < 1 || n1 > kMaxSide || n2 > kMaxSide) return Read::too_big;
  t.naxis1 = static_cast<int>(n1);
  t.naxis2 = static_cast<int>(n2);
  t.i8 = 1;
  for (int limit = 512; limit <= 4096; limit *= 2)
    if (t.naxis1 > limit || t.naxis2 > limit) t.i8 = 2 * limit / 512;
  if (t.naxis1 < t.i8 || t.naxis2 < t.i8) return Read::too_small;
  // Other pixel types would read as floats and give a flat or noisy thumbnail.
  if (t.bitpix != 16 && t.bitpix != -32) return Read::bad_bitpix;
  // Without a BZERO card the stored values are the values.
  const int k = mosaic::card_find(h, "BZERO");
  t.bzero = k > 0 ? red::int_value(h, k).value_or(0) : 0;

  // The rest of the header, block by block, up to the one holding END; the end
  // of the file before it means the header is not whole.
  t.data_at = kBlock;
  if (!has_end(t.head.data())) {
    std::array<char, kBlock> b;
    do {
      if (!in.read_exact(b.data(), kBlock)) return Read::no_end;
      t.data_at += kBlock;
    } while (!has_end(b.data()));
  }

  const long long bytes = static_cast<long long>(n1) * n2 * static_cast<long long>(pixel_bytes(t));
  const long long size = in.regular_size();
  if (size >= 0) return size - t.data_at >= bytes ? Read::ok : Read::short_data;
  // Not a regular file: read now, as it comes.
  t.image.resize(static_cast<std::size_t>(n1) * n2);
  if (!rowbytes(t, in, 0, t.naxis2, t.image.data(), false)) return Read::short_data;
  t.whole = true;
  return Read::ok;
}

const float* getrows(thumbgif& t, int r0, int n) {
  if (t.whole) return t.image.data() + static_cast<std::size_t>(r0) * t.naxis1;
  t.rows.resize(static_cast<std::size_t>(n) * t.naxis1);
  return rowbytes(t, *t.in, r0, n, t.rows.data(), true) ? t.rows.data() : nullptr;
}

const unsigned char* getraw(thumbgif& t, int r0, int n) {
  const std::size_t bytes = static_cast<std::size_t>(n) * t.naxis1 * pixel_bytes(t);
  t.raw.resize(bytes);
  const long long pos = t.data_at + static_cast<long long>(r0) * t.naxis1 * pixel_bytes(t);
  return t.in->read_at(t.raw.data(), bytes, pos) ? t.raw.data() : nullptr;
}

void framekind(thumbgif& t) {
  const std::span<const char> h(t.head.data(), kBlock);
  t.kind = ordinary;
  if (mosaic::card_find(h, "SUP_FLAT") > 0) t.kind = flat;
  if (mosaic::card_find(h, "SUP_BIAS") > 0) t.kind = bias;
}

}  // namespace thumb
