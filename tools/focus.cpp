// Focus frames: on each CCD, rows of images of one star taken at stepped focus settings.
//
// A sequence starts with its first image nearest the middle column; the second lies 60 pixels
// farther out, the later ones 30 pixels apart, so that the gap behind the first image is double.
// The image width follows the usual focus curve, FWHM^2 = best^2 + (slope (i - focus))^2, with the
// best focus between the images.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "synth.h"
#include "util.h"

namespace synth {

namespace {

constexpr int IMAGES = 7;
constexpr double FIRST_STEP = 60, STEP = 30;  // pixels along the rows
constexpr double SLOPE = 1.3;                 // FWHM pixels per focus step away from the best
constexpr int MAX_SEQUENCES = 60;             // rows at least 60 pixels apart

struct Sequence {
  double x, y;              // first image (reduced pixels from 1)
  int dir;                  // -1 toward the left edge, +1 toward the right edge
  double drift;             // rows per image
  double mag, focus, best;  // star, best focus (image number from 1, fractional), best FWHM
};

std::vector<Sequence> layout(uint64_t seed, int k, int n) {
  Rng rng(mix_seed(seed, 200 + uint64_t(k)));
  std::vector<Sequence> seqs;
  double gap = 3700.0 / n;
  for (int j = 0; j < n; ++j) {
    Sequence s;
    s.dir = j % 2 ? 1 : -1;
    s.x = s.dir < 0 ? 1100 + 700 * rng.uniform() : 2300 + 700 * rng.uniform();
    s.y = 180 + gap * (j + 0.5) + 0.2 * gap * (rng.uniform() - 0.5);
    s.drift = 0.8 * (rng.uniform() - 0.5);
    s.mag = 12 + 1.5 * rng.uniform();
    s.focus = 1.5 + 5 * rng.uniform();
    s.best = 2.6 + 0.6 * rng.uniform();
    seqs.push_back(s);
  }
  return seqs;
}

double image_x(const Sequence& s, int i) {  // i from 1
  return s.x + s.dir * (i == 1 ? 0 : FIRST_STEP + STEP * (i - 2));
}
double image_fwhm(const Sequence& s, int i) { return std::hypot(s.best, SLOPE * (i - s.focus)); }

}  // namespace

int run_focus(int argc, char** argv) {
  FrameOptions o;
  bool raw = false;
  int n = 12;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--raw") {
      raw = true;
      continue;
    }
    if (i + 1 >= argc) return fail("option " + a + " needs a value");
    const char* v = argv[++i];
    double d = 0;
    bool ok = true;
    auto whole = [&](double lo, double hi) {
      return parse_double(v, d) && d >= lo && d <= hi && d == std::floor(d);
    };
    if (a == "--out")
      o.out = v;
    else if (a == "--ccd")
      ok = whole(1, 4), o.ccd = ok ? int(d) : 0;
    else if (a == "--sequences")
      ok = whole(1, MAX_SEQUENCES), n = ok ? int(d) : n;
    else if (a == "--seed")
      ok = parse_u64(v, o.seed);
    else if (a == "--sky")
      ok = parse_double(v, o.sky) && o.sky >= 0 && o.sky < 30000;
    else
      return fail("unknown option " + a);
    if (!ok) return fail("bad value for " + a + ": " + v);
  }
  if (o.out.empty() || raw == (o.ccd != 0)) {
    std::fputs(USAGE, stderr);
    return 2;
  }

  std::string table = "# ccd sequence image x y fwhm_px mag best_focus_image best_fwhm_px\n";
  o.render = [&](int k, Rendered& r) {
    r.img.assign(size_t(CCD_ROWS) * CCD_DATA, float(o.sky));
    r.stars.clear();
    r.cat.clear();
    std::vector<Sequence> seqs = layout(o.seed, k, n);
    for (size_t j = 0; j < seqs.size(); ++j) {
      const Sequence& s = seqs[j];
      for (int i = 1; i <= IMAGES; ++i) {
        double x = image_x(s, i), y = s.y + s.drift * (i - 1), w = image_fwhm(s, i);
        draw_star(r.img, x, y, std::pow(10.0, 0.4 * (25 - s.mag)), w);
        r.stars.push_back({x, y, s.mag, 1.0});
        r.cat.push_back(Star{0, 0, s.mag, 0, 0});
        table += fmt("%d %zu %d %.4f %.4f %.4f %.3f %.4f %.4f\n", k, j + 1, i, x, y, w, s.mag,
                     s.focus, s.best);
      }
    }
    add_noise(r.img, o.seed, k);
  };
  o.truth_extra = kv("focus_sequences_per_ccd", std::to_string(n)) +
                  kv("focus_images", std::to_string(IMAGES)) +
                  kv("focus_first_step_px", fmt("%.0f", FIRST_STEP)) +
                  kv("focus_step_px", fmt("%.0f", STEP)) +
                  kv("focus_slope_px", fmt("%.2f", SLOPE)) + kv("focus_pixel_arcsec", "0.45");
  int rc = write_frame(raw ? "raw" : "reduced", o);
  if (rc != 0) return rc;
  std::string err;
  if (!write_file_atomic(o.out + ".focus", table, err)) return fail(err);
  return 0;
}

}  // namespace synth
