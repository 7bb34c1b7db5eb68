// One chart pass of the u-band chart, its outputs and its keys.
#include "nuvmap.h"

#include <charts/pass.h>

#include <mosaic/files.h>
#include <settings.h>

#include <astro/sexagesimal.h>
#include <astro/transforms.h>
#include <astro/zonefile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nuv {

namespace {

// The code holds thousandths of a magnitude, and its sign gives the class: -15234 is a star of
// 15.234, and 15234 is a galaxy of the same magnitude.
double magnitude(std::int16_t code) { return std::abs(static_cast<int>(code)) / 1000.0; }
char class_of(std::int16_t code) { return code < 0 ? 's' : 'g'; }

// These settings are handed to the shared chart pass; the field range 4..120 is the one the
// prompts clamp to.
const charts::PassText pass_text = {
    .catalog_line = " keyborad type(C,c) --  save catalog (nuvmap.cat, C more color)\n",
    .gif_line = " keyborad type(G,g) --  save as GIF  (nuvmap01.gif...)\n",
    .dc_lo = -25.25,
    .dc_hi = 85,
    .w_lo = 4,
    .w_hi = 120,
    .catalogue = "UBAND_RX",
    .full_limit = 20,
    .prefix = "nuvmap",
    .window_ylabel = "(UBAND_RX)   Decl. East",
    .page_ylabel = "(UBAND_RX_mod)   Decl. (East)",
    .coo_line = 71,
    .cross_hair = false};

// The u-band chart's steps of the pass and its keys.
class Chart : public charts::ChartProgram {
 public:
  explicit Chart(nuvmap& p) : ChartProgram(p, pass_text), p_(p) {}

  // Refills p_.stars from zero on each pass; the index comes from startup and the folder from run.
  bool read_stars() override {
    return read_uband(p_.frame, p_.xlimag, p_.epoch, p_.starmapindex, p_.catdir, p_.stars);
  }

  void map_star(int i, int b) override {
    const charts::StarList& s = p_.stars;
    // The kernel magnitude is the catalogue magnitude less 1.8 (21.0 maps as 19.2), and range
    // records that value, so title and write_catalogue add the 1.8 back.
    g89(p_.map, p_.range, s.mx[i], s.my[i], b, class_of(s.ee[i]), magnitude(s.ee[i]) - 1.8,
        p_.frame.w_de);
  }

  void page_star(int i, int b) override {
    const charts::StarList& s = p_.stars;
    g88(*p_.page, s.mx[i], s.my[i], b, class_of(s.ee[i]), magnitude(s.ee[i]) - 1.8, p_.frame.w_de);
  }

  bool write_catalogue() override {
    char ra[astro::toms2_size], de[astro::toms2_size];
    astro::toms2(p_.frame.rc, ra, 1);
    astro::toms2(p_.frame.dc, de, 0);
    char header[160];
    std::snprintf(header, sizeof header, "%s %s (%6.1lf) %4.1lf~~%4.1lfm  %8d'", ra, de, p_.epoch,
                  p_.range.xm_min + 1.8, p_.range.xm_max + 1.8, static_cast<int>(p_.frame.w_de));
    std::string h = header;
    // When the formatted header reaches 54 characters, characters 48..52 become "Field" and
    // character 53 a colon, overwriting that stretch; shorter headers are kept whole.
    if (h.size() >= 54) {
      h.replace(48, 5, "Field");
      h[53] = ':';
    }
    return write_extract(p_, p_.f1, h, 2);
  }

  std::string title() override {
    return charts::chart_title(p_, p_.range.xm_min + 1.8, p_.range.xm_max + 1.8);
  }

  std::string pick_text(int pick, int i) override { return nuv::pick_text(p_, pick, i); }

  // Key 'C' writes Nuvmap.cat and any other key writes nuvmap.cat, both with the magnitude in
  // column 0; extract_done gets the name and whether it was written.
  void catalogue(char key) override {
    std::string name = key == 'C' ? "Nuvmap.cat" : "nuvmap.cat";
    extract_done(name, write_extract(p_, name, charts::header_text(p_.lab), 0));
  }

 private:
  nuvmap& p_;
};

}  // namespace

// Positions are the list's own, already precessed to p.epoch in cat_starmap; the magnitude is the
// code's absolute value in thousandths.
std::string pick_text(const nuvmap& p, int pick, int i) {
  char a[astro::toms2_size], d[astro::toms2_size];
  astro::toms2(p.stars.aa[i], a, 1);
  astro::toms2(p.stars.dd[i], d, 0);
  // the epoch named is the one the listed coordinates are at
  char line[128];
  std::snprintf(line, sizeof line, "%3d) %s %s (%6.1lf) mod_mag: %6.3lf %s", pick, a, d, p.epoch,
                magnitude(p.stars.ee[i]), class_of(p.stars.ee[i]) == 's' ? "star" : "galaxy");
  return line;
}

bool write_extract(nuvmap& p, const std::string& name, const std::string& header, int column) {
  charts::StarList& s = p.stars;
  // The list is reordered in place by declination, with all five arrays moved together, so entry
  // indices differ after this call.
  sortd4(s.aa.data(), s.dd.data(), s.ee.data(), s.mx.data(), s.my.data(), s.n);
  std::string text =
      "#center:" + header + "\n#" + std::string(52, '-') + "   u_psf        u_mod   typ\n";
  for (int i = 0; i < s.n; ++i) {
    char a[astro::toms2_size], d[astro::toms2_size];
    astro::toms2(s.aa[i], a, 1);
    astro::toms2(s.dd[i], d, 0);
    float m[4] = {0, 0, 0, 0};
    // Only the chosen one of four columns carries the magnitude and the rest print 0.000; column
    // 2, for example, fills the third.
    m[column] = static_cast<float>(magnitude(s.ee[i]));
    char row[160];
    std::snprintf(row, sizeof row, "%5d%s %s %010d%09d %6.3f%6.3f %6.3f%6.3f %c\n", i + 1, a, d, 0,
                  0, m[0], m[1], m[2], m[3], class_of(s.ee[i]));
    text += row;
  }
  // In catalogue mode the one extract takes the name of the command line.
  if (p.icat == 0 ? mosaic::write_named_file(name, text) : mosaic::write_file(name, text))
    return true;
  std::printf("cannot write %s\n", name.c_str());
  return false;
}

bool startup(nuvmap& p) {
  // Entries that a short index lacks are 0: those zones are read from their
  // start, to the same chart.
  if (astro::read_index(p.catdir + "/Uband_rx.225", p.starmapindex, astro::ShortIndex::zero_fill) !=
      astro::IndexRead::ok) {
    std::printf("\n\tnot found nuvmap data_base\n");
    return false;
  }
  return true;
}

int run(int argc, char** argv) {
  auto p = std::make_unique<nuvmap>();
  p->catdir = settings::CATALOG_DIR;
  if (argc - 1 <= 1) banner();
  // Exactly one argument, whatever its text, shows only the overview; with none, the banner is
  // followed by the prompts.
  if (argc - 1 == 1) {
    const bool shown = overview(p->catdir);
    std::fflush(stdout);
    return shown ? 0 : 1;
  }
  if (!startup(*p) || !getpar(*p, argc, argv)) return 1;
  Chart chart(*p);
  // Each chart_pass draws one chart and handles its keys; the loop ends when it returns false, and
  // p->status then becomes the exit code.
  while (charts::chart_pass(chart)) {
  }
  std::fflush(stdout);
  return p->status;
}

}  // namespace nuv
