// Inputs of the preview tools: the calibration frames of the mosaic preview and
// plain FITS images of any size, kind and sample type.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include <mosaic/numbers.h>

#include "synth.h"
#include "util.h"

namespace synth {

// What a --calib CCD carries besides sky and stars: a residual bias and a response, each with a
// level of its own per CCD. The overscan reduction's sky level keeps those levels, so the
// calibration frames hold only the patterns: the bias with mean 0, the flat with mean 1.
float ccd_residual(int k, int r, int c) {
  // The residual is the CCD's level 2k plus small ramps along rows and columns: for k = 1 it runs
  // from 2.0 at row 0, column 0 to 2 + 4.031 + 2.0475 = 8.0785 at row 4031, column 4095.
  return float(2 * k) + 0.001f * float(r) + 0.0005f * float(c);
}
float ccd_response(int k, int r, int c) {
  // q numbers the quadrants: rows from 2016 add 2 and columns from 2048 add 1, so row 3000, column
  // 100 gives q = 2.
  const int q = (r >= 2016 ? 2 : 0) + (c >= 2048 ? 1 : 0);
  // The column ramp runs from 0 to 0.006 and the row ramp from 0 to -0.004, because column and row
  // are divided by their last indices.
  return 1.0f + 0.001f * float(k) + 0.002f * float(q) + 0.006f * float(c) / 4095.0f -
         0.004f * float(r) / 4031.0f;
}
// Their means over the frame: rows average 2015.5, columns 2047.5, the quadrants are equal.
double residual_level(int k) { return 2.0 * k + 0.001 * 2015.5 + 0.0005 * 2047.5; }
// The mean response is 1 + 0.001 k plus 0.002 × 1.5 (the average q), plus 0.003 (half the column
// ramp), less 0.002 (half the row ramp), which gives 1.004 + 0.001 k.
double response_gain(int k) { return 1.004 + 0.001 * k; }

// Calibration frames: 72 cards, then 4032 x 4096 big-endian floats.
float calib_bias(int k, int r, int c) { return ccd_residual(k, r, c) - float(residual_level(k)); }
// Subtracting residual_level and dividing by response_gain makes the frames average 0 and 1. For k
// = 2 the level is 4 + 2.0155 + 1.02375 = 7.03925.
float calib_flat(int k, int r, int c) { return ccd_response(k, r, c) / float(response_gain(k)); }

namespace {

// Any entry that stat can read counts as present, including a directory. A failing stat counts as
// absent, whatever the cause.
bool exists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}

// The bounds lo and hi are inclusive. v is left untouched when the text does not parse or is out
// of range.
bool parse_int(const char* s, long lo, long hi, long& v) {
  const auto x = mosaic::parse_integer(s);
  if (!x || *x < lo || *x > hi) return false;
  v = static_cast<long>(*x);
  return true;
}

// The float's bit pattern goes out most significant byte first, as BITPIX -32 data needs, whatever
// the host byte order.
void put_be32(unsigned char* p, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  p[0] = uint8_t(u >> 24), p[1] = uint8_t(u >> 16), p[2] = uint8_t(u >> 8), p[3] = uint8_t(u);
}

bool write_calib(const std::string& name, int k, bool flat, std::string& err) {
  Cards h = {card_num("SIMPLE", "T", ""),
             card_num("BITPIX", "-32", ""),
             card_num("NAXIS", "2", ""),
             card_num("NAXIS1", "4096", ""),
             card_num("NAXIS2", "4032", ""),
             card_num("CCD_NO:", std::to_string(k), ""),
             card_num(flat ? "SUP_FLAT" : "SUP_BIAS", "T",
                      flat ? "normalised flat field" : "bias residual")};
  // 72 cards of 80 bytes make 5760 bytes, exactly two 2880-byte blocks. The last blank card
  // becomes END.
  h.resize(72, card_text(""));
  h[71] = card_text("END");
  AtomicFile f(name);
  if (!f.ok()) {
    err = f.error();
    return false;
  }
  for (const auto& c : h) f.write(c.data(), c.size());
  // Each row holds RED_COLS big-endian floats, and the rows are written from reduced row 0 up.
  std::vector<unsigned char> row(size_t(RED_COLS) * 4);
  for (int r = 0; r < RED_ROWS; ++r) {
    for (int c = 0; c < RED_COLS; ++c)
      put_be32(&row[size_t(c) * 4], flat ? calib_flat(k, r, c) : calib_bias(k, r, c));
    f.write(row.data(), row.size());
  }
  return f.commit(err);
}

// Options come in pairs from argv[2]. only stays 0 unless --ccd names one CCD from 1 to 4.
int run_calib(int argc, char** argv) {
  std::string dir;
  long only = 0;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return fail("option " + a + " needs a value");
    const char* v = argv[++i];
    if (a == "--dir")
      dir = v;
    else if (a == "--ccd") {
      if (!parse_int(v, 1, 4, only)) return fail(std::string("bad value for --ccd: ") + v);
    } else
      return fail("unknown option " + a);
  }
  if (dir.empty()) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  struct stat st;
  // The directory is never created; it must already exist.
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail(dir + ": not a directory");
  // Never overwrite real calibration frames: only our own, or none.
  bool theirs = false;
  // Any bias_k.fit or f5822_k.fit for k from 1 to 4 counts. Such files may be overwritten only
  // when calib.truth is present.
  for (int k = 1; k <= 4; ++k)
    theirs =
        theirs || exists(dir + fmt("/bias_%d.fit", k)) || exists(dir + fmt("/f5822_%d.fit", k));
  if (theirs && !exists(dir + "/calib.truth"))
    return fail(dir + " holds calibration frames that synthsky did not make; not overwriting them");
  std::string err;
  for (int k = 1; k <= 4; ++k) {
    // only == 0 writes all four CCDs.
    if (only && k != only) continue;
    // Each CCD gets its bias and then its flat. The first failure stops the run, and files already
    // committed stay in place.
    if (!write_calib(dir + fmt("/bias_%d.fit", k), k, false, err) ||
        !write_calib(dir + fmt("/f5822_%d.fit", k), k, true, err))
      return fail(err);
  }
  // 3.03925 is 0.001 × 2015.5 + 0.0005 × 2047.5, the mean of the row and column ramps.
  std::string truth =
      kv("kind", "calib") + kv("ccds", only ? std::to_string(only) : "1 2 3 4") +
      kv("bias", "2 k + 0.001 row + 0.0005 column - (2 k + 3.03925), mean 0") +
      kv("flat",
         "(1 + 0.001 k + 0.002 q + 0.006 column / 4095 - 0.004 row / 4031) / (1.004 + 0.001 k) "
         "(q: 0 rows 0-2015 columns 0-2047, 1 columns 2048-, 2 rows 2016-, 3 both), mean 1");
  // The truth file is written only after every requested frame has been committed.
  if (!write_file_atomic(dir + "/calib.truth", truth, err)) return fail(err);
  std::printf("synthsky: calibration frames written in %s\n", dir.c_str());
  return 0;
}

// A plain FITS image: a sky with gradients along both sides and noise, a
// normalised flat or a bias frame; 16-bit (with an offset) or 32-bit floats.
int run_image(int argc, char** argv) {
  // cards is the header length in cards. bzero applies only to 16-bit output.
  std::string out, kind = "plain", variant;
  long n1 = 0, n2 = 0, bitpix = -32, cards = 36, bzero = 32768;
  uint64_t seed = 1;
  double sky = 1000;
  bool skyadu = false;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // --skyadu is the only option that takes no value.
    if (a == "--skyadu") {
      skyadu = true;
      continue;
    }
    if (i + 1 >= argc) return fail("option " + a + " needs a value");
    const char* v = argv[++i];
    bool ok = true;
    long s;
    if (a == "--out")
      out = v;
    else if (a == "--size") {
      // "--size 200x100" gives n1 = 200 columns and n2 = 100 rows, and each must be between 1 and
      // 16384.
      const char* x = std::strchr(v, 'x');
      ok =
          x && parse_int(std::string(v, x).c_str(), 1, 16384, n1) && parse_int(x + 1, 1, 16384, n2);
    } else if (a == "--bitpix")
      ok = parse_int(v, -32, 16, bitpix) && (bitpix == 16 || bitpix == -32);
    else if (a == "--bzero")
      ok = parse_int(v, -100000, 100000, bzero);
    else if (a == "--cards")
      ok = parse_int(v, 36, 108, cards) && cards % 36 == 0;
    else if (a == "--seed")
      ok = parse_int(v, 0, 1L << 30, s), seed = uint64_t(s);
    else if (a == "--sky")
      ok = parse_int(v, -1000, 30000, s), sky = double(s);
    else if (a == "--kind") {
      kind = v;
      ok = kind == "plain" || kind == "flat" || kind == "bias";
    } else if (a == "--variant") {
      variant = v;
      ok = variant == "noend" || variant == "nobzero" || variant == "truncated";
    } else
      return fail("unknown option " + a);
    if (!ok) return fail("bad value for " + a + ": " + v);
  }
  // n1 == 0 means --size was not given.
  if (out.empty() || n1 == 0) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  Cards h = {card_num("SIMPLE", "T", ""), card_num("BITPIX", std::to_string(bitpix), ""),
             card_num("NAXIS", "2", ""), card_num("NAXIS1", std::to_string(n1), ""),
             card_num("NAXIS2", std::to_string(n2), "")};
  // Float output carries no offset, so the truth reports bzero 0.
  if (bitpix != 16) bzero = 0;
  if (bitpix == 16 && variant != "nobzero")
    h.push_back(card_num("BZERO", std::to_string(bzero), ""));
  // With nobzero the 16-bit header has no BZERO card and the values are stored without an offset.
  if (variant == "nobzero") bzero = 0;
  if (kind == "flat") h.push_back(card_num("SUP_FLAT", "T", "normalised flat field"));
  if (kind == "bias") h.push_back(card_num("SUP_BIAS", "T", "bias frame"));
  h.resize(size_t(cards), card_text(""));
  // At most seven cards are in use before this point, so card 32 is always a blank one within the
  // 36 or more.
  if (skyadu) h[32] = card_num("SKYADU", fmt("%.2f", sky), "");
  // The noend variant leaves the last card blank.
  if (variant != "noend") h[size_t(cards) - 1] = card_text("END");

  AtomicFile f(out);
  if (!f.ok()) return fail(f.error());
  size_t written = 0;
  for (const auto& c : h) f.write(c.data(), c.size()), written += c.size();
  Rng rng(mix_seed(seed, 77));
  const size_t bytes = bitpix == 16 ? 2 : 4;
  // truncated writes only the first n2 / 2 rows while NAXIS2 still says n2. For n2 = 101 that is
  // 50 rows.
  const long rows = variant == "truncated" ? n2 / 2 : n2;
  std::vector<unsigned char> row(size_t(n1) * bytes);
  for (long r = 0; r < rows; ++r) {
    for (long c = 0; c < n1; ++c) {
      double v;
      if (kind == "flat")
        v = 1.0 + 0.02 * double(c) / double(n1) + 0.002 * rng.gauss();
      else if (kind == "bias")
        v = 3.0 + 0.001 * double(r) + 0.7 * rng.gauss();
      else
        v = sky + 60.0 * double(c) / double(n1) - 30.0 * double(r) / double(n2) + 8.0 * rng.gauss();
      unsigned char* p = &row[size_t(c) * bytes];
      if (bitpix == 16) {
        // The value is rounded, the offset subtracted and the result clamped to the signed 16-bit
        // range. With bzero 32768, v = 1003.6 is stored as 1004 - 32768 = -31764.
        long s = std::clamp(std::lround(v) - bzero, -32768L, 32767L);
        // Converting to uint16_t gives the two's-complement bits, and the high byte goes first.
        p[0] = uint8_t(uint16_t(s) >> 8), p[1] = uint8_t(s);
      } else {
        put_be32(p, float(v));
      }
    }
    f.write(row.data(), row.size());
    written += row.size();
  }
  std::string err;
  if (!f.commit(err)) return fail(err);
  // bytes is the header plus the rows written, without any block padding.
  std::string truth = kv("kind", "image") + kv("frame", kind) + kv("size", fmt("%ldx%ld", n1, n2)) +
                      kv("bitpix", std::to_string(bitpix)) + kv("bzero", std::to_string(bzero)) +
                      kv("sky_adu", fmt("%.2f", sky)) + kv("skyadu_card", skyadu ? "1" : "0") +
                      kv("header_cards", std::to_string(cards)) +
                      kv("variant", variant.empty() ? "none" : variant) +
                      kv("bytes", std::to_string(written));
  if (!write_file_atomic(out + ".truth", truth, err)) return fail(err);
  std::printf("synthsky: %s written (%zu bytes)\n", out.c_str(), written);
  return 0;
}

}  // namespace

int run_preview(const std::string& cmd, int argc, char** argv) {
  // "calib" goes to run_calib, and every other command makes a plain image.
  return cmd == "calib" ? run_calib(argc, argv) : run_image(argc, argv);
}

}  // namespace synth
