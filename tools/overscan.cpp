// Inputs of the overscan and bias reduction: a bias frame, and CCD files whose
// overscan strips have chosen shapes (one per gate) over a flat sky.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "synth.h"
#include "util.h"

namespace synth {

namespace {

// Gate g (1 to 4) of CCD-file row rr and data or overscan side (0 left, 1 right).
int gate_of(int rr, int side) { return (rr < CCD_ROWS / 2 ? 1 : 3) + side; }

// Overscan level of gate g at row i of its half: every seventh row 3 ADU up
// (single rows the running medians pass over). Shape 1 is flat besides; 2 adds a
// 120-row bump that the 99-row running median follows and the 499-row one
// does not; 3 adds a 300-row bump that the 499-row median follows and the
// 999-row one does not; 4 adds a 10 ADU step that the 999-row median follows.
double overscan_level(int g, char shape, int i) {
  double v = 350 + 40 * g;
  if (i % 7 == 3) v += 3;
  if (shape >= '2' && i >= 700 && i < 820) v += 8;
  if (shape >= '3' && i >= 1100 && i < 1400) v += 8;
  if (shape >= '4' && i >= 1600) v += 10;
  return v;
}

// Overscan noise small enough that every per-row median is the level itself.
constexpr double kOverscanNoise = 0.3, kBiasNoise = 0.5;

void put_be16(unsigned char* p, uint16_t v) {
  uint16_t s = uint16_t(v ^ 0x8000u);
  p[0] = uint8_t(s >> 8);
  p[1] = uint8_t(s);
}

std::string join(const Cards& c) {
  std::string s;
  for (const auto& card : c) s += card;
  return s;
}

struct Options {
  std::string out, marks = "1111";
  int ccd = 0;
  uint64_t seed = 1;
  double sky = 1000;
};

bool parse(int argc, char** argv, bool shaped, Options& o, std::string& err) {
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) {
      err = "option " + a + " needs a value";
      return false;
    }
    std::string v = argv[++i];
    double d = 0;
    bool ok = true;
    if (a == "--out")
      o.out = v;
    else if (a == "--seed")
      ok = parse_u64(v.c_str(), o.seed);
    else if (shaped && a == "--ccd")
      ok = parse_double(v.c_str(), d) && d >= 1 && d <= 4 && d == int(d), o.ccd = int(d);
    else if (shaped && a == "--sky")
      ok = parse_double(v.c_str(), o.sky) && o.sky >= 0 && o.sky < 30000;
    else if (shaped && a == "--marks") {
      o.marks = v;
      ok = v.size() == 4 &&
           std::all_of(v.begin(), v.end(), [](char c) { return c >= '1' && c <= '4'; });
    } else {
      err = "unknown option " + a;
      return false;
    }
    if (!ok || v.empty()) {
      err = "bad value for " + a + ": " + v;
      return false;
    }
  }
  if (o.out.empty() || (shaped && o.ccd == 0)) {
    err = "";
    return false;
  }
  return true;
}

Cards headers(const std::string& out, int ccd, Cards& ch) {
  FrameOptions fo;
  fo.ra_h = 5.5;
  fo.dec_deg = 30;
  std::string hra, hdec;
  Cards prim = primary_header(fo, out, hra, hdec);
  ch = ccd_header(prim, ccd);
  return prim;
}

}  // namespace

double bias_pattern(int R, int C) { return 5 + 3 * std::sin(C / 250.0) + 2 * std::cos(R / 400.0); }

namespace {

// The bias structure is a column term plus a row term: two tables.
struct Pattern {
  std::vector<double> sin_c, cos_r;
  Pattern() : sin_c(RED_COLS), cos_r(RED_ROWS) {
    for (int C = 0; C < RED_COLS; ++C) sin_c[size_t(C)] = std::sin(C / 250.0);
    for (int R = 0; R < RED_ROWS; ++R) cos_r[size_t(R)] = std::cos(R / 400.0);
  }
  double at(int R, int C) const { return 5 + 3 * sin_c[size_t(C)] + 2 * cos_r[size_t(R)]; }
};

}  // namespace

int run_overscan(const std::string& kind, int argc, char** argv) {
  Options o;
  std::string err;
  bool shaped = kind == "overscan";
  if (!parse(argc, argv, shaped, o, err)) {
    if (!err.empty()) return fail(err);
    std::fputs(USAGE, stderr);
    return 2;
  }
  Rng rng(mix_seed(o.seed, shaped ? 300 : 200));
  const Pattern pattern;
  Cards ch;
  headers(o.out, shaped ? o.ccd : 2, ch);
  std::string truth = kv("kind", kind) + kv("seed", std::to_string(o.seed));
  AtomicFile f(o.out);
  if (!f.ok()) return fail(f.error());
  bool ok = true;
  if (!shaped) {
    // The reduced file of a bias exposure: the structure left after the overscan.
    std::string h = join(reduced_header(ch, night_number(o.out), 0));
    ok = f.write(h.data(), h.size());
    std::vector<unsigned char> row(size_t(RED_COLS) * 4);
    for (int R = 0; R < RED_ROWS && ok; ++R) {
      for (int C = 0; C < RED_COLS; ++C) {
        float v = float(pattern.at(R, C) + kBiasNoise * rng.gauss());
        uint32_t u;
        std::memcpy(&u, &v, 4);
        unsigned char* p = &row[size_t(C) * 4];
        p[0] = uint8_t(u >> 24), p[1] = uint8_t(u >> 16), p[2] = uint8_t(u >> 8), p[3] = uint8_t(u);
      }
      ok = f.write(row.data(), row.size());
    }
    truth +=
        kv("pattern", "5 + 3 sin(C / 250) + 2 cos(R / 400), reduced row R and column C from 0");
    truth += kv("noise_adu", fmt("%.2f", kBiasNoise));
  } else {
    std::string h = join(ch);
    ok = f.write(h.data(), h.size());
    // Data: sky with its noise, the row's overscan level and the bias structure.
    std::vector<float> sky(size_t(CCD_ROWS) * CCD_DATA, float(o.sky));
    add_noise(sky, o.seed, o.ccd);
    std::vector<unsigned char> row(size_t(CCD_COLS) * 2);
    auto clamp16 = [](double v) { return uint16_t(std::clamp(std::nearbyint(v), 0.0, 65535.0)); };
    for (int rr = 0; rr < CCD_ROWS && ok; ++rr) {
      int i = rr % (CCD_ROWS / 2);
      const float* in = &sky[size_t(rr) * CCD_DATA];
      for (int side = 0; side < 2; ++side) {
        int g = gate_of(rr, side);
        double level = overscan_level(g, o.marks[size_t(g - 1)], i);
        for (int s = side * AMP_DATA; s < (side + 1) * AMP_DATA; ++s)
          put_be16(&row[size_t(s) * 2], clamp16(in[s] + level + pattern.at(CCD_DATA - 1 - s, rr)));
        for (int s = 0; s < OVERSCAN; ++s)
          put_be16(&row[size_t(CCD_DATA + side * OVERSCAN + s) * 2],
                   clamp16(level + kOverscanNoise * rng.gauss()));
      }
      ok = f.write(row.data(), row.size());
    }
    truth += kv("ccd", std::to_string(o.ccd)) + kv("night", std::to_string(night_number(o.out)));
    truth += kv("sky_adu", fmt("%.2f", o.sky)) + kv("marks", o.marks);
    for (int g = 1; g <= 4; ++g)
      truth += kv("gate" + std::to_string(g) + "_overscan", fmt("%.0f", overscan_level(g, '1', 0)));
    truth += kv("overscan_noise_adu", fmt("%.2f", kOverscanNoise));
    truth += kv("bias", "as synthsky bias: 5 + 3 sin(C / 250) + 2 cos(R / 400)");
  }
  if (!ok || !f.commit(err)) return fail(err.empty() ? o.out + ": write error" : err);
  if (!write_file_atomic(o.out + ".truth", truth, err)) return fail(err);
  std::printf("synthsky: %s written\n", o.out.c_str());
  return 0;
}

}  // namespace synth
