// The star chart's steps of a chart pass, its outputs and its keys.
#include "starmap.h"

#include <charts/pass.h>

#include <mosaic/files.h>
#include <settings.h>

#include <astro/sexagesimal.h>
#include <astro/transforms.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace smap {

namespace {

// Texts and limits handed to the shared chart pass: centre declination within ±89.99 degrees,
// field 10..240 arcmin, and the "starmap" prefix of the GIF names.
const charts::PassText pass_text = {
    .catalog_line = " keyborad type(C,c) --  save catalog (starmap.cat)\n",
    .gif_line = " keyborad type(G,g) --  save as GIF  (starmap01.gif...)\n",
    .dc_lo = -89.99,
    .dc_hi = 89.99,
    .w_lo = 10,
    .w_hi = 240,
    .catalogue = "UCAC3",
    .full_limit = 18,
    .prefix = "starmap",
    .window_ylabel = "(UCAC3)   Decl. East",
    .page_ylabel = "(UCAC3)   Decl. (East)",
    .coo_line = 69,
    .cross_hair = true};

double magnitude(std::int16_t ee) { return 0.001 * std::abs(static_cast<int>(ee)); }
int kind(std::int16_t ee) { return ee >= 0 ? -1 : 1; }

// The star chart's steps of the pass and its keys.
class Chart : public charts::ChartProgram {
 public:
  // Keeps a reference to p, which run keeps alive for the whole pass loop.
  explicit Chart(starmap& p) : ChartProgram(p, pass_text), p_(p) {}

  // The query carries the limit, both epochs, the zone index and the folder; the stars found about
  // the frame replace p_.stars.
  bool read_stars() override {
    charts::UcacQuery q;
    q.xlimag = p_.xlimag;
    q.epoch = p_.epoch;
    q.obs_epoch = p_.obs_epoch;
    q.index = p_.starmapindex;
    q.catdir = p_.catdir;
    return charts::read_ucac(p_.frame, q, p_.stars);
  }

  // The window and the page draw alike: the kind and magnitude come from ee, and the size scale
  // from the field width.
  void map_star(int i, int b) override {
    const charts::StarList& s = p_.stars;
    charts::g89(p_.map, p_.range, kind(s.ee[i]), s.mx[i], s.my[i], b, magnitude(s.ee[i]),
                p_.frame.w_de);
  }

  void page_star(int i, int b) override {
    const charts::StarList& s = p_.stars;
    charts::g88(*p_.page, kind(s.ee[i]), s.mx[i], s.my[i], b, magnitude(s.ee[i]), p_.frame.w_de);
  }

  // Header example: the centre in sexagesimal, then the epoch, the field truncated to whole arcmin
  // and obs_epoch; the extract goes to the name f1 taken from the command line.
  bool write_catalogue() override {
    char ra[astro::toms2_size], de[astro::toms2_size];
    astro::toms2(p_.frame.rc, ra, 1);
    astro::toms2(p_.frame.dc, de, 0);
    char header[160];
    std::snprintf(header, sizeof header, "%s %s (%6.1lf) Field:%4d' obs_epoch:%7.1lf", ra, de,
                  p_.epoch, static_cast<int>(p_.frame.w_de), p_.obs_epoch);
    return write_extract(p_, p_.f1, header);
  }

  std::string title() override { return charts::chart_title(p_, p_.range.xm_min, p_.range.xm_max); }

  // A failed shift.tav does not stop the chart; it only makes run return 1.
  void before_show() override {
    if (p_.tav &&
        !mosaic::write_file("shift.tav", shift_line(p_.frame.rc, p_.frame.dc, p_.ra_p, p_.dec_p))) {
      std::printf("cannot write shift.tav\n");
      p_.status = 1;
    }
  }

  // A line longer than 127 characters is cut by snprintf; the star number is zero-padded to 10
  // digits.
  std::string pick_text(int pick, int i) override {
    const charts::StarList& s = p_.stars;
    char a[astro::toms2_size], d[astro::toms2_size];
    astro::toms2(s.aa[i], a, 1);
    astro::toms2(s.dd[i], d, 0);
    char line[128];
    std::snprintf(line, sizeof line, "%3d) %s %s (%6.1lf) %010d %c %5.2lf", pick, a, d, p_.epoch,
                  s.no[i], s.ee[i] >= 0 ? 's' : 'g', magnitude(s.ee[i]));
    charts::zone_record_number(line);
    return line;
  }

  // The key pressed does not matter; the header comes from the chart's label text.
  void catalogue(char) override {
    extract_done("starmap.cat", write_extract(p_, "starmap.cat", charts::header_text(p_.lab)));
  }

 private:
  starmap& p_;
};

}  // namespace

// Offsets are taken in hours and degrees and returned in arcmin: 1 hour is 900 arcmin along the
// equator, with no cos(dec) factor. Example: rc 23.9 and ra_p 0.1 give 23.8, wrapped to -0.2,
// written as -180.0.
std::string shift_line(double rc, double dc, double ra_p, double dec_p) {
  // the offset in right ascension is taken the short way round the circle
  float dra = static_cast<float>(rc - ra_p);
  // far outside the day stepping by 24 would never end
  if (!(std::fabs(dra) <= 48)) dra = std::fmod(dra, 24.0f);
  while (dra > 12) dra -= 24;
  while (dra <= -12) dra += 24;
  float dde = static_cast<float>(dc - dec_p);
  char line[64];
  std::snprintf(line, sizeof line, "%5.1f %5.1f\n", dra * 900, dde * 60);
  return line;
}

// Each extract has a header line, a rule of 60 dashes, then one row per star numbered from 1.
bool write_extract(starmap& p, const std::string& name, const std::string& header) {
  std::string text = "#center:" + header + "\n#" + std::string(60, '-') + "\n";
  for (int i = 0; i < p.stars.n; ++i)
    text += charts::catalogue_row(i + 1, p.stars, i, p.epoch) + "\n";
  // In catalogue mode the one extract takes the name of the command line.
  if (p.icat == 0 ? mosaic::write_named_file(name, text) : mosaic::write_file(name, text))
    return true;
  std::printf("cannot write %s\n", name.c_str());
  return false;
}

// p->catdir must be set before startup, since the index is read from it.
int run(int argc, char** argv, bool tav) {
  auto p = std::make_unique<starmap>();
  p->tav = tav;
  p->catdir = settings::CATALOG_DIR;
  if (argc - 1 <= 1) banner();
  // Any failure in startup or getpar ends with 1 before a chart is drawn.
  if (!startup(*p) || !getpar(*p, argc, argv)) return 1;
  Chart chart(*p);
  // Passes repeat until chart_pass returns false.
  while (charts::chart_pass(chart)) {
  }
  std::fflush(stdout);
  return p->status;
}

}  // namespace smap
