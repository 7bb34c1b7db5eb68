// One chart pass of the u-band chart, its outputs and its keys.
#include "nuvmap.h"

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

double magnitude(std::int16_t code) { return std::abs(static_cast<int>(code)) / 1000.0; }
char class_of(std::int16_t code) { return code < 0 ? 's' : 'g'; }

// The key loop's view of the program.
class Host : public charts::KeyHost {
 public:
  explicit Host(nuvmap& p) : p_(p) {}
  charts::ChartFrame& frame() override { return p_.f; }
  const charts::StarList& stars() override { return p_.s; }
  double epoch() override { return p_.epoch; }
  charts::PickList& picks() override { return p_.picks; }
  std::string& last_pick() override { return p_.last_pick; }
  std::string pick_text(int pick, int i) override { return nuv::pick_text(p_, pick, i); }

  void catalogue(char key) override {
    std::string name = key == 'C' ? "Nuvmap.cat" : "nuvmap.cat";
    if (write_extract(p_, name, charts::header_text(p_.lab), 0))
      std::printf("\n##### file: %s produed ! %d\n\n", name.c_str(), p_.s.n);
    else
      p_.status = 1;
  }

  void chart_gif() override {
    charts::key_gif(p_, "nuvmap", [&] { return togif(p_); });
  }

 private:
  nuvmap& p_;
};

}  // namespace

std::string pick_text(const nuvmap& p, int pick, int i) {
  char a[astro::toms2_size], d[astro::toms2_size];
  astro::toms2(p.s.aa[i], a, 1);
  astro::toms2(p.s.dd[i], d, 0);
  // the epoch named is the one the listed coordinates are at
  char line[128];
  std::snprintf(line, sizeof line, "%3d) %s %s (%6.1lf) mod_mag: %6.3lf %s", pick, a, d, p.epoch,
                magnitude(p.s.ee[i]), class_of(p.s.ee[i]) == 's' ? "star" : "galaxy");
  return line;
}

bool write_extract(nuvmap& p, const std::string& name, const std::string& header, int column) {
  charts::StarList& s = p.s;
  sortd4(s.aa.data(), s.dd.data(), s.ee.data(), s.mx.data(), s.my.data(), s.n);
  std::string text =
      "#center:" + header + "\n#" + std::string(52, '-') + "   u_psf        u_mod   typ\n";
  for (int i = 0; i < s.n; ++i) {
    char a[astro::toms2_size], d[astro::toms2_size];
    astro::toms2(s.aa[i], a, 1);
    astro::toms2(s.dd[i], d, 0);
    float m[4] = {0, 0, 0, 0};
    m[column] = static_cast<float>(magnitude(s.ee[i]));
    char row[160];
    std::snprintf(row, sizeof row, "%5d%s %s %010d%09d %6.3f%6.3f %6.3f%6.3f %c\n", i + 1, a, d, 0,
                  0, m[0], m[1], m[2], m[3], class_of(s.ee[i]));
    text += row;
  }
  if (mosaic::write_file(name, text)) return true;
  std::printf("cannot write %s\n", name.c_str());
  return false;
}

bool togif(nuvmap& p) {
  charts::Page& page = *p.page;
  charts::begin_page(page);
  const int b = charts::kernel_margin(p.f.w_de);
  for (int i = 0; i < p.s.n; ++i)
    g88(page, p.s.mx[i], p.s.my[i], b, class_of(p.s.ee[i]), magnitude(p.s.ee[i]) - 1.8, p.f.w_de);
  return charts::page_end(p, "(UBAND_RX_mod)   Decl. (East)", "nuvmap.coo", 71);
}

bool chart_pass(nuvmap& p) {
  charts::ChartFrame& f = p.f;
  charts::pass_start(p, " keyborad type(C,c) --  save catalog (nuvmap.cat, C more color)\n",
                     " keyborad type(G,g) --  save as GIF  (nuvmap01.gif...)\n", -25.25, 85, 4,
                     120);
  if (!read_uband(f, p.xlimag, p.epoch, p.starmapindex, p.catdir, p.s))
    return charts::pass_failed(p);
  charts::no_objects(p, "UBAND_RX", 20);
  p.range = charts::MagRange();
  p.map.fill(3);
  const int b = charts::kernel_margin(f.w_de);
  for (int i = 0; i < p.s.n; ++i)
    g89(p.map, p.range, p.s.mx[i], p.s.my[i], b, class_of(p.s.ee[i]), magnitude(p.s.ee[i]) - 1.8,
        f.w_de);

  if (p.icat == 0) {
    char ra[astro::toms2_size], de[astro::toms2_size];
    astro::toms2(f.rc, ra, 1);
    astro::toms2(f.dc, de, 0);
    char header[160];
    std::snprintf(header, sizeof header, "%s %s (%6.1lf) %4.1lf~~%4.1lfm  %8d'", ra, de, p.epoch,
                  p.range.xm_min + 1.8, p.range.xm_max + 1.8, static_cast<int>(f.w_de));
    std::string h = header;
    if (h.size() >= 54) {
      h.replace(48, 5, "Field");
      h[53] = ':';
    }
    if (!write_extract(p, p.f1, h, 2)) return charts::pass_failed(p);
    std::printf("\n\t%s catalog produced!\n\n", p.f1.c_str());
    return false;
  }
  if (!charts::pass_show(p, "nuvmap.tmp")) return charts::pass_failed(p);
  p.lab = charts::chart_title(p, p.range.xm_min + 1.8, p.range.xm_max + 1.8);
  if (p.igif == 0) {
    const bool written = togif(p);
    if (written) std::printf("GIF file: %s produced!\n", p.f1.c_str());
    p.picks.close();
    return written ? false : charts::pass_failed(p);
  }
  Host host(p);
  return charts::pass_wait(p, host, "(UBAND_RX)   Decl. East", false);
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
  if (argc - 1 == 1) {
    const bool shown = overview(p->catdir);
    std::fflush(stdout);
    return shown ? 0 : 1;
  }
  if (!startup(*p) || !getpar(*p, argc, argv)) return 1;
  while (chart_pass(*p)) {
  }
  std::fflush(stdout);
  return p->status;
}

}  // namespace nuv
