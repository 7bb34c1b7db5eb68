// Reading the CCD file and the bias frame; writing the reduced file.
#include <reduce/ovbias.h>

#include <mosaic/frame.h>

#include <pgc/byteorder.h>
#include <pgc/pgc.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>

namespace reduce::ovbias {

namespace {

constexpr int kBand = 96;  // stored rows made and written at a time
static_assert(kRedRows % kBand == 0 && kHalf % 32 == 0);

}  // namespace

bool read_input(Ovbias& st) {
  mosaic::InFile in(st.name);
  if (!in.ok()) {
    std::printf("\n\tinput file not found ! %s\n\n", st.name.c_str());
    return false;
  }
  std::string out = mosaic::reduced_name(st.name);
  if (out.empty() || in.same_file(out)) {
    std::printf("\n\toutput would replace the input ! %s\n\n", st.name.c_str());
    return false;
  }
  st.night = mosaic::night_number(st.name);
  st.frame = mosaic::frame_number(st.name);
  CcdRead r = read_ccd_header(in, st.h.data(), &st.kh);
  if (r != CcdRead::ok) {
    ccd_read_message(r, st.name);
    return false;
  }
  if (!rebuild_header(st.head.data(), st.h.data(), st.night, &st.ccd)) {
    std::printf("\n\tno CCD number in card 8 ! %s\n\n", st.name.c_str());
    return false;
  }
  // Mapped when it can be: the pages are the page cache's own, nothing is copied.
  st.map = in.map_bytes(static_cast<std::size_t>(st.kh) * kCard + kCcdDataBytes);
  if (!st.map && !read_ccd_data(in, st.b.data())) {
    ccd_read_message(CcdRead::too_short, st.name);
    return false;
  }
  return true;
}

namespace {

// Stored rows row0 .. row0 + nrows - 1 of the reduced image: the CCD values
// less the profiles, turned, less the same rows q of the bias frame (big-endian
// as read); when out, levelled and big-endian, as they go into the file.
void reduced_rows(const Ovbias& st, const std::uint32_t* q, float* c, int row0, int nrows,
                  const Levelling* out = nullptr) {
  turn_raw(st.values(), st.yd1.data(), st.yd2.data(), c, row0, nrows);
  std::size_t n = static_cast<std::size_t>(nrows) * kRedCols;
  bool swap = out && !out->levels(row0, nrows);
  auto value = [](std::uint32_t be) { return std::bit_cast<float>(pgc::reversed(be)); };
  if (swap) {
    // The common case in one pass: subtracted and turned big-endian at once.
    auto* w = reinterpret_cast<std::uint32_t*>(c);
    for (std::size_t i = 0; i < n; ++i)
      w[i] = pgc::reversed(std::bit_cast<std::uint32_t>(c[i] - value(q[i])));
    return;
  }
  for (std::size_t i = 0; i < n; ++i) c[i] -= value(q[i]);
  if (out) {
    level_rows(c, row0, nrows, *out);
    pgc::swap4(c, nrows * kRedCols * 4);
  }
}

// Rows from row0 on of the bias frame (big-endian, as read).
const std::uint32_t* bias_rows(const mosaic::Frame& bias, int row0) {
  return reinterpret_cast<const std::uint32_t*>(bias.bytes()) +
         static_cast<std::size_t>(row0) * kRedCols;
}

}  // namespace

bool write_output(Ovbias& st) {
  std::string out = mosaic::reduced_name(st.name);
  mosaic::InFile in(st.bias);
  if (!in.ok()) {
    std::printf("\n\t%s not found!\n", st.bias.c_str());
    return false;
  }
  // The reduced file of a bias exposure is named like the output of its own CCD file.
  if (in.same_file(out)) {
    std::printf("\n\toutput would replace the input ! %s\n\n", st.bias.c_str());
    return false;
  }
  // Taken as the overscan reduction writes it, whatever its cards say.
  const auto bias = mosaic::Frame::read(in, {mosaic::FrameSize::assumed});
  if (!bias) {
    std::printf("\n\tbias frame too short ! %s\n\n", st.bias.c_str());
    return false;
  }
  mosaic::Image<float> c{static_cast<std::size_t>(kSkyRows) * kRedCols};
  reduced_rows(st, bias_rows(bias, kSkyRow0), c.data(), kSkyRow0, kSkyRows);
  float sky = 0;
  Levelling lev = stat4sky(c.data(), kSkyRow0, &sky, st.avsky, st.osmark, st.aslope);
  put_skyadu(st.head.data(), sky, "-bias only");
  mosaic::blank_zeros(st.head);

  mosaic::OutFile f;
  bool ok = f.open(out, true) && f.write_all(st.head.data(), st.head.size());
  for (int row0 = 0; ok && row0 < kRedRows; row0 += kBand) {
    reduced_rows(st, bias_rows(bias, row0), c.data(), row0, kBand, &lev);
    ok = f.write_all(c.data(), static_cast<std::size_t>(kBand) * kRedCols * 4);
  }
  if (!ok || !f.commit()) {
    std::printf("\n\tcannot write %s\n\n", out.c_str());
    return false;
  }
  std::printf("  %s  produced !\n", out.c_str());
  return true;
}

}  // namespace reduce::ovbias
