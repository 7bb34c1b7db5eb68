// The generator's commands: argument checking and the order of the steps.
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

// Printed to stderr when a command lacks its required options; the caller then returns 2, which
// keeps a usage error apart from the 1 that fail returns.
const char* const USAGE =
    "usage:\n"
    "  synthsky sky --dir DIR --field RA_HOURS,DEC_DEG[,RADIUS_DEG[,PMRA,PMDEC]] [--field ...]\n"
    "        [--seed N] [--pm]"
    " [--density STARS_PER_SQ_DEG]\n"
    "  synthsky raw --catalog DIR --out FILE --ra HOURS --dec DEG [--err-ra SEC_OF_TIME]\n"
    "        [--err-dec ARCSEC] [--seed N] [--sky ADU] [--fwhm PIXELS] [--date "
    "YYYY-MM-DDThh:mm:ss]\n"
    "        [--cards 108|144] [--variant truncated|binned|end4|naxis|olddate] [--calib]\n"
    "  synthsky ccd     (options of raw) --ccd K --out FILE\n"
    "  synthsky reduced (options of raw) --ccd K --out FILE\n"
    "  synthsky focus --out FILE (--raw | --ccd K) [--sequences N] [--seed N] [--sky ADU]\n"
    "  synthsky bias --out FILE [--seed N]\n"
    "  synthsky overscan --out FILE --ccd K [--marks ABCD] [--sky ADU] [--seed N]\n"
    "  synthsky calib --dir DIR [--ccd K]\n"
    "  synthsky image --out FILE --size N1xN2 [--bitpix 16|-32] [--bzero V] [--sky ADU]"
    " [--skyadu]\n"
    "        [--kind plain|flat|bias] [--cards 36|72|108] [--seed N]"
    " [--variant noend|nobzero|truncated]\n"
    "  synthsky uband --dir DIR --field RA_HOURS,DEC_DEG[,RADIUS_DEG] [--field ...] [--seed N]\n"
    "        [--density OBJECTS_PER_SQ_DEG]\n"
    "  synthsky fonts --dir DIR\n";

// v is written only when the text parses, so a default the caller set beforehand survives a failed
// parse, and the false result still lets the caller report it.
bool parse_double(const char* s, double& v) {
  const auto x = mosaic::parse_number(s);
  if (x) v = *x;
  return x.has_value();
}
// A negative integer counts as failure and leaves v untouched: "-3" parses as an integer but
// returns false.
bool parse_u64(const char* s, uint64_t& v) {
  const auto x = mosaic::parse_integer(s);
  if (x && *x >= 0) v = static_cast<uint64_t>(*x);
  return x && *x >= 0;
}
// Fills ra, dec, radius, pm_ra and pm_dec in that order from comma-separated numbers and returns
// how many it filled, or 0 if any piece fails. Members beyond the count keep the caller's values,
// so "5.5,-20" returns 2 and leaves the radius the caller seeded.
int parse_field(const char* s, Field& f) {
  double* parts[] = {&f.ra_h, &f.dec_deg, &f.radius_deg, &f.pm_ra, &f.pm_dec};
  std::string_view t = s;
  int n = 0;
  for (;;) {
    const auto comma = t.find(',');
    // The count is checked before the next piece is parsed, so a sixth piece makes the whole text
    // invalid rather than being dropped.
    if (n == 5) return 0;
    const auto x = mosaic::parse_number(t.substr(0, comma));
    if (!x) return 0;
    *parts[n++] = *x;
    if (comma == std::string_view::npos) return n;
    t.remove_prefix(comma + 1);
  }
}
// Prefixes the program name and returns exit status 1, so callers can write return fail(...).
int fail(const std::string& msg) {
  std::fprintf(stderr, "synthsky: %s\n", msg.c_str());
  return 1;
}
// False both when stat fails, as for a missing path, and when the path exists but is not a
// directory.
static bool is_dir(const std::string& d) {
  struct stat st;
  return stat(d.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// argv[1] holds the command name, so options start at index 2.
int run_sky(int argc, char** argv) {
  std::string dir;
  std::vector<Field> fields;
  uint64_t seed = 1;
  bool pm = false;
  double density = STAR_DENSITY;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // --pm is the only option without a value and is tested before the value check, so it may come
    // last.
    if (a == "--pm") {
      pm = true;
      continue;
    }
    // Every other option takes the next argument; one given last with nothing after it is an
    // error.
    if (i + 1 >= argc) return fail("option " + a + " needs a value");
    const char* v = argv[++i];
    if (a == "--dir")
      dir = v;
    else if (a == "--seed") {
      if (!parse_u64(v, seed)) return fail(std::string("bad seed: ") + v);
    } else if (a == "--density") {
      if (!parse_double(v, density) || density <= 0 || density > 1e6)
        return fail(std::string("bad density (stars per square degree, up to 1000000): ") + v);
    } else if (a == "--field") {
      // A field given as RA,DEC alone is drawn with a radius of 1.5 degrees.
      Field f{0, 0, 1.5};
      const int n = parse_field(v, f);
      // n < 2 covers a parse failure (0) and a lone number, and n == 4 rejects a single motion
      // because motions come as a pair: "10,45,2,5" fails while "10,45,2,5,-3" passes.
      if (n < 2 || n == 4 || f.ra_h < 0 || f.ra_h >= 24 || std::fabs(f.dec_deg) > 90 ||
          f.radius_deg <= 0 || f.radius_deg > 10 || std::fabs(f.pm_ra) > 2000 ||
          std::fabs(f.pm_dec) > 2000)
        return fail(std::string("bad field (RA_HOURS,DEC_DEG[,RADIUS_DEG[,PMRA,PMDEC]], radius up "
                                "to 10, motions up to 2000 mas/yr): ") +
                    v);
      // Each --field adds one entry; repeated fields are all kept and passed on together.
      fields.push_back(f);
    } else
      return fail("unknown option " + a);
  }
  // Without a directory and at least one field only the usage text is printed, with exit status 2.
  if (dir.empty() || fields.empty()) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  if (!is_dir(dir)) return fail(dir + ": not a directory");
  // Never overwrite a real catalogue: only a folder without zone files, or one of our own skies.
  struct stat st;
  // The presence of sky.truth marks a sky of synthsky's own, so an empty folder or one holding
  // sky.truth is written even if zone files exist.
  if ((stat((dir + "/starmapindex2.unf").c_str(), &st) == 0 ||
       stat((dir + "/u001").c_str(), &st) == 0) &&
      stat((dir + "/sky.truth").c_str(), &st) != 0)
    return fail(dir + " holds a catalogue that synthsky did not make; not overwriting it");
  std::string err;
  // write_catalog reports its own error text through err.
  if (!write_catalog(dir, fields, seed, pm, err, density)) return fail(err);
  std::printf("synthsky: catalogue written in %s\n", dir.c_str());
  return 0;
}

// Header cards as bytes.
static std::string join(const Cards& c) {
  // Concatenates without separators; the header builders pad every card to CARD characters, so the
  // result is a whole number of cards.
  std::string s;
  for (const auto& card : c) s += card;
  return s;
}

// Key-value lines shared by every frame kind: the true pointing, the header pointing strings that
// include the pointing errors, and the constants used in rendering. header_cards follows the same
// rule as primary_header, 144 for --cards 144 or variant end4 and 108 otherwise.
static std::string truth_common(const FrameOptions& o, const std::string& kind,
                                const std::string& hra, const std::string& hdec, int night) {
  std::string t;
  t += kv("kind", kind);
  t += kv("seed", std::to_string(o.seed));
  t += kv("night", std::to_string(night));
  t += kv("true_ra_hours", fmt("%.9f", o.ra_h));
  t += kv("true_dec_deg", fmt("%.8f", o.dec_deg));
  t += kv("err_ra_sec", fmt("%.3f", o.err_ra_sec));
  t += kv("err_dec_arcsec", fmt("%.3f", o.err_dec_arcsec));
  t += kv("header_ra", hra);
  t += kv("header_dec", hdec);
  t += kv("date", o.date);
  t += kv("exptime", "60.0");
  t += kv("epoch", "2000.0");
  // The same epoch write_frame carries the catalogue stars to before drawing.
  t += kv("star_epoch", fmt("%.4f", julian_epoch(o.date)));
  t += kv("sky_adu", fmt("%.2f", o.sky));
  t += kv("fwhm_px", fmt("%.3f", o.fwhm));
  t += kv("gain_e_per_adu", "2.0");
  t += kv("read_noise_adu", "4.0");
  t += kv("header_cards", std::to_string((o.cards == 144 || o.variant == "end4") ? 144 : 108));
  t += kv("variant", o.variant.empty() ? "none" : o.variant);
  t += kv("extinction", fmt("%.3f", EXTINCTION));
  t += kv("extinction_rule", EXTINCTION_RULE);
  t += kv("calib", o.calib ? "bias and flat of synthsky calib" : "none");
  return t;
}

// Per-CCD keys carry the prefix "ccdK_". true_plate stores the centre as RA times CX and Dec times
// CY, so dividing gives hours and degrees back; all eight plate terms follow as a81 to a88.
static std::string truth_ccd(int k, const FrameOptions& o, const Rendered& r) {
  Plate p = true_plate(k, o.ra_h, o.dec_deg);
  std::string t, c = "ccd" + std::to_string(k) + "_";
  t += kv(c + "ra_hours", fmt("%.9f", p.a[6] / CX));
  t += kv(c + "dec_deg", fmt("%.8f", p.a[7] / CY));
  for (int i = 0; i < 8; ++i)
    t += kv(c + "a8" + std::to_string(i + 1), fmt("%.10e", p.a[size_t(i)]));
  // s[3] is the inside flag render_ccd sets, 1 inside the reduced frame and 0 in the 30-pixel
  // margin; s[2] is the magnitude.
  int in = 0, in16 = 0;
  for (const auto& s : r.stars)
    if (s[3] > 0) {
      ++in;
      if (s[2] <= 16) ++in16;
    }
  t += kv(c + "stars", std::to_string(in));
  t += kv(c + "stars_16", std::to_string(in16));
  // Bias at amplifier rows 0 and 2047 gives both ends of each amplifier's drift.
  for (int m = 1; m <= 4; ++m)
    t += kv(c + "bias_amp" + std::to_string(m),
            fmt("%.2f %.2f", bias_level(k, m, 0), bias_level(k, m, 2047)));
  return t;
}

// One line per rendered star: CCD, x, y, magnitude, catalogue RA and Dec, inside flag. r.stars[i]
// and r.cat[i] belong together because render_ccd pushes both in the same step.
static void stars_lines(int k, const Rendered& r, std::string& out) {
  for (size_t i = 0; i < r.stars.size(); ++i) {
    const auto& s = r.stars[i];
    out += fmt("%d %10.4f %10.4f %7.3f %13.9f %13.8f %d\n", k, s[0], s[1], s[2], r.cat[i].ra_h,
               r.cat[i].dec_deg, int(s[3]));
  }
}

// Fills a big-endian 16-bit buffer from host values (the stored value is v - 32768).
static void put_be16(unsigned char* p, uint16_t v) {
  // Flipping the top bit equals subtracting 32768 modulo 65536: v = 0 is stored as 0x8000, read as
  // signed -32768, and BZERO 32768 gives 0 back; v = 65535 is stored as 0x7FFF.
  uint16_t s = uint16_t(v ^ 0x8000u);
  p[0] = uint8_t(s >> 8);
  p[1] = uint8_t(s);
}

// One parser serves raw, ccd and reduced; kind comes from the caller and decides which options are
// required.
int run_frame(const std::string& kind, int argc, char** argv) {
  FrameOptions o;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--calib") {
      o.calib = true;
      continue;
    }
    if (i + 1 >= argc) return fail("option " + a + " needs a value");
    const char* v = argv[++i];
    // Scratch for options that must be whole numbers but are parsed as doubles.
    double d = 0;
    bool ok = true;
    if (a == "--catalog")
      o.catalog = v;
    else if (a == "--out")
      o.out = v;
    else if (a == "--ra")
      ok = parse_double(v, o.ra_h) && o.ra_h >= 0 && o.ra_h < 24, o.have_ra = true;
    else if (a == "--dec")
      ok = parse_double(v, o.dec_deg) && std::fabs(o.dec_deg) <= 89.9, o.have_dec = true;
    else if (a == "--err-ra")
      ok = parse_double(v, o.err_ra_sec) && std::fabs(o.err_ra_sec) < 3600;
    else if (a == "--err-dec")
      ok = parse_double(v, o.err_dec_arcsec) && std::fabs(o.err_dec_arcsec) < 3600;
    else if (a == "--seed")
      ok = parse_u64(v, o.seed);
    else if (a == "--sky")
      ok = parse_double(v, o.sky) && o.sky >= 0 && o.sky < 60000;
    else if (a == "--fwhm")
      ok = parse_double(v, o.fwhm) && o.fwhm >= 0.5 && o.fwhm <= 30;
    else if (a == "--date") {
      int Y, M, D, h, m, s;
      char extra;
      o.date = v;
      // The trailing %c gives 7 conversions when text follows the seconds, so only exactly six
      // fields pass: "2020-01-01T00:00:00Z" is rejected.
      ok = std::sscanf(v, "%4d-%2d-%2dT%2d:%2d:%2d%c", &Y, &M, &D, &h, &m, &s, &extra) == 6 &&
           Y >= 1900 && Y <= 2099 && M >= 1 && M <= 12 && D >= 1 && D <= 31 && h < 24 && m < 60 &&
           s < 60 && h >= 0 && m >= 0 && s >= 0;
    } else if (a == "--cards")
      ok = parse_double(v, d) && (d == 108 || d == 144), o.cards = int(d);
    else if (a == "--variant") {
      o.variant = v;
      ok = o.variant == "truncated" || o.variant == "binned" || o.variant == "end4" ||
           o.variant == "naxis" || o.variant == "olddate";
    } else if (a == "--ccd")
      ok = parse_double(v, d) && d >= 1 && d <= 4 && d == int(d), o.ccd = int(d);
    else
      return fail("unknown option " + a);
    // One error message serves every value check above.
    if (!ok) return fail("bad value for " + a + ": " + v);
  }
  // catalog, out, ra and dec are required for every kind, and --ccd for ccd and reduced.
  if (o.catalog.empty() || o.out.empty() || !o.have_ra || !o.have_dec ||
      (kind != "raw" && o.ccd == 0)) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  if (kind == "raw" && o.ccd != 0)
    return fail("raw makes all four CCDs; --ccd is for ccd and reduced");
  return write_frame(kind, o);
}

// Order: read catalogue zones, carry stars to the frame date, build the primary header and truth
// text, open the output, write the data of the kind, commit, then write .truth and .stars. The two
// side files are written only after the commit succeeds.
int write_frame(const std::string& kind, const FrameOptions& o) {
  // The catalogue stars that can fall on the chosen CCDs.
  std::vector<Star> cat;
  std::string err;
  // Zones within 0.9 degrees of the pointing's declination; with a render hook, as focus frames
  // set, no catalogue is read and cat stays empty.
  if (!o.render && !read_zones(o.catalog, o.dec_deg - 0.9, o.dec_deg + 0.9, cat, err))
    return fail(err);
  // The frame shows each star where its motion has carried it by the date of the frame.
  carry(cat, julian_epoch(o.date) - 2000);
  // Uses the caller's render hook when set, otherwise render_ccd, whose result is ignored.
  auto draw = [&](int k, Rendered& r) {
    o.render ? o.render(k, r) : (void)render_ccd(o, cat, k, r);
  };

  std::string hra, hdec;
  Cards prim = primary_header(o, o.out, hra, hdec);
  // Taken from the output file name; reduced_header uses it to choose its calibration tables.
  int night = night_number(o.out);
  std::string truth = truth_common(o, kind, hra, hdec, night), stars;
  AtomicFile f(o.out);
  if (!f.ok()) return fail(f.error());
  // The truncated variant stops short in the middle of the data.
  size_t written = 0, limit = SIZE_MAX;
  // Passes on at most limit bytes in total; written counts what was passed and never exceeds
  // limit, so limit - written cannot wrap, and once the cap is reached later writes pass zero
  // bytes. written ends up in the truth as "bytes".
  auto out = [&](const void* p, size_t n) {
    size_t take = std::min(n, limit - written);
    written += take;
    return f.write(p, take);
  };
  Rendered r;
  std::vector<uint16_t> vals;
  if (kind == "raw") {
    // The truncated raw frame stops at five eighths of RAW_BYTES_108, whatever --cards says.
    if (o.variant == "truncated") limit = RAW_BYTES_108 * 5 / 8;
    std::string ph = join(prim);
    out(ph.data(), ph.size());
    // One amplifier's AMP_ROWS by AMP_COLS values of two bytes plus AMP_PAD bytes, reused for all
    // sixteen amplifiers.
    std::vector<unsigned char> buf(size_t(AMP_ROWS) * AMP_COLS * 2 + AMP_PAD);
    for (int k = 1; k <= 4; ++k) {
      // Drawing comes first: ccd_values reads r.img, and truth_ccd and stars_lines read r.stars.
      draw(k, r);
      ccd_values(k, r.img, o.seed, vals);
      truth += truth_ccd(k, o, r);
      stars_lines(k, r, stars);
      // Extensions go CCD by CCD, amplifier 1 to 4, so extension n = 4(k - 1) + m matches
      // extension_header's EXTNAME.
      for (int m = 1; m <= 4; ++m) {
        std::string eh = join(extension_header(k, m));
        out(eh.data(), eh.size());
        for (int rr = 0; rr < AMP_ROWS; ++rr)
          for (int s = 0; s < AMP_COLS; ++s) {
            int R, C;
            // place turns amplifier row and column into CCD row R and readout column C;
            // move_column maps C into the vals layout, where data columns come first and both
            // overscan strips sit after CCD_DATA.
            place(k, m, rr, s, R, C);
            put_be16(&buf[(size_t(rr) * AMP_COLS + size_t(s)) * 2],
                     vals[size_t(R) * CCD_COLS + size_t(move_column(C))]);
          }
        // Keeps the pad after the pixel data zero.
        std::memset(&buf[size_t(AMP_ROWS) * AMP_COLS * 2], 0, AMP_PAD);
        out(buf.data(), buf.size());
      }
    }
  } else {
    int k = o.ccd;
    draw(k, r);
    truth += kv("ccd", std::to_string(k)) + truth_ccd(k, o, r);
    stars_lines(k, r, stars);
    // A copy of the primary cards with the first eight replaced by the single-CCD image cards.
    Cards ch = ccd_header(prim, k);
    if (kind == "ccd") {
      // The first 31 characters of the third card, NAXIS, now give 3.
      if (o.variant == "naxis") ch[2].replace(0, 31, "NAXIS   =                    3 ");
      std::string h = join(ch);
      ccd_values(k, r.img, o.seed, vals);
      // vals holds two-byte values, so header plus vals.size() bytes stops halfway through the
      // data.
      if (o.variant == "truncated") limit = h.size() + vals.size();
      out(h.data(), h.size());
      std::vector<unsigned char> buf(vals.size() * 2);
      for (size_t i = 0; i < vals.size(); ++i) put_be16(&buf[i * 2], vals[i]);
      out(buf.data(), buf.size());
    } else {
      // The sky level as the reduction measures it: with --calib it keeps the CCD's levels.
      const double sky = o.calib ? o.sky * response_gain(k) + residual_level(k) : o.sky;
      std::string h = join(reduced_header(ch, night, sky));
      // The third card starts 2 * CARD bytes into the joined header.
      if (o.variant == "naxis") h.replace(2 * CARD, 31, "NAXIS   =                    3 ");
      // Header plus half of the four-byte float data.
      if (o.variant == "truncated") limit = h.size() + size_t(RED_ROWS) * RED_COLS * 2;
      out(h.data(), h.size());
      // Four bytes per pixel for the 32-bit float data.
      std::vector<unsigned char> buf(size_t(RED_ROWS) * RED_COLS * 4);
      // A pixel saturates where its CCD value would: 65535 less the bias of its amplifier row.
      std::vector<float> top(size_t(CCD_ROWS) * 2);
      for (int m = 1; m <= 4; ++m)
        for (int rr = 0; rr < AMP_ROWS; ++rr) {
          int R, C;
          place(k, m, rr, 0, R, C);
          top[size_t(R) * 2 + (C < AMP_COLS ? 0 : 1)] =
              float(65535 - std::nearbyint(bias_level(k, m, rr)));
        }
      // Reduced row R, column C is CCD row C, data column 4031 - R; tiles keep the turn
      // cache-friendly.
      for (int R0 = 0; R0 < RED_ROWS; R0 += 64)
        for (int C0 = 0; C0 < RED_COLS; C0 += 64)
          for (int R = R0; R < std::min(R0 + 64, RED_ROWS); ++R)
            for (int C = C0; C < C0 + 64; ++C) {
              // Example: R = 0 reads data column CCD_DATA - 1, which lies in the right half, so
              // the right saturation level applies.
              int s = CCD_DATA - 1 - R;
              float v = std::min(r.img[size_t(C) * CCD_DATA + size_t(s)],
                                 top[size_t(C) * 2 + (s < AMP_DATA ? 0 : 1)]);
              uint32_t u;
              // The float's bit pattern is copied and written most significant byte first, the
              // big-endian order FITS uses.
              std::memcpy(&u, &v, 4);
              unsigned char* p = &buf[(size_t(R) * RED_COLS + size_t(C)) * 4];
              p[0] = uint8_t(u >> 24), p[1] = uint8_t(u >> 16), p[2] = uint8_t(u >> 8),
              p[3] = uint8_t(u);
            }
      out(buf.data(), buf.size());
    }
  }
  // A failed commit returns before any .truth or .stars file is written.
  if (!f.commit(err)) return fail(err);
  // truth_extra carries keys a caller adds, such as the focus frame's, and bytes records the bytes
  // written, the cut size for a truncated variant.
  if (!write_file_atomic(o.out + ".truth",
                         truth + o.truth_extra + kv("bytes", std::to_string(written)), err) ||
      !write_file_atomic(o.out + ".stars", stars, err))
    return fail(err);
  std::printf("synthsky: %s written (%zu bytes)\n", o.out.c_str(), written);
  return 0;
}

}  // namespace synth
