// One chart pass: window and star list, grey map, outputs, the window and its keys.
#include "starmap.h"

#include <mosaic/files.h>
#include <settings.h>

#include <astro/sexagesimal.h>
#include <astro/transforms.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace smap {

namespace {

// The key loop's view of the program.
class Host : public charts::KeyHost {
 public:
  explicit Host(starmap& p) : p_(p) {}
  charts::ChartFrame& frame() override { return p_.f; }
  const charts::StarList& stars() override { return p_.s; }
  double epoch() override { return p_.epoch; }
  charts::PickList& picks() override { return p_.picks; }
  std::string& last_pick() override { return p_.last_pick; }

  std::string pick_text(int pick, int i) override {
    const charts::StarList& s = p_.s;
    char a[astro::toms2_size], d[astro::toms2_size];
    astro::toms2(s.aa[i], a, 1);
    astro::toms2(s.dd[i], d, 0);
    char line[128];
    std::snprintf(line, sizeof line, "%3d) %s %s (%6.1lf) %010d %c %5.2lf", pick, a, d, p_.epoch,
                  s.no[i], s.ee[i] >= 0 ? 's' : 'g', 0.001 * std::abs(static_cast<int>(s.ee[i])));
    charts::zone_record_number(line);
    return line;
  }

  void catalogue(char) override {
    if (write_extract(p_, "starmap.cat", charts::header_text(p_.lab)))
      std::printf("\n##### file: starmap.cat produed ! %d\n\n", p_.s.n);
    else
      p_.status = 1;
  }

  void chart_gif() override {
    charts::key_gif(p_, "starmap", [&] { return togif(p_); });
  }

 private:
  starmap& p_;
};

}  // namespace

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

bool write_extract(starmap& p, const std::string& name, const std::string& header) {
  std::string text = "#center:" + header + "\n#" + std::string(60, '-') + "\n";
  for (int i = 0; i < p.s.n; ++i) text += charts::catalogue_row(i + 1, p.s, i, p.epoch) + "\n";
  if (mosaic::write_file(name, text)) return true;
  std::printf("cannot write %s\n", name.c_str());
  return false;
}

bool togif(starmap& p) {
  charts::Page& page = *p.page;
  charts::begin_page(page);
  const int b = charts::kernel_margin(p.f.w_de);
  for (int i = 0; i < p.s.n; ++i)
    charts::g88(page, p.s.ee[i] >= 0 ? -1 : 1, p.s.mx[i], p.s.my[i], b,
                0.001 * std::abs(static_cast<int>(p.s.ee[i])), p.f.w_de);
  return charts::page_end(p, "(UCAC3)   Decl. (East)", "starmap.coo", 69);
}

bool chart_pass(starmap& p) {
  charts::ChartFrame& f = p.f;
  charts::pass_start(p, " keyborad type(C,c) --  save catalog (starmap.cat)\n",
                     " keyborad type(G,g) --  save as GIF  (starmap01.gif...)\n", -89.99, 89.99, 10,
                     240);
  charts::UcacQuery q;
  q.xlimag = p.xlimag;
  q.epoch = p.epoch;
  q.obs_epoch = p.obs_epoch;
  q.index = p.starmapindex;
  q.catdir = p.catdir;
  if (!charts::read_ucac(f, q, p.s)) return charts::pass_failed(p);
  charts::no_objects(p, "UCAC3", 18);

  p.range = charts::MagRange();
  p.map.fill(3);
  const int b = charts::kernel_margin(f.w_de);
  for (int i = 0; i < p.s.n; ++i)
    charts::g89(p.map, p.range, p.s.ee[i] >= 0 ? -1 : 1, p.s.mx[i], p.s.my[i], b,
                0.001 * std::abs(static_cast<int>(p.s.ee[i])), f.w_de);

  if (p.icat == 0) {
    char ra[astro::toms2_size], de[astro::toms2_size];
    astro::toms2(f.rc, ra, 1);
    astro::toms2(f.dc, de, 0);
    char header[160];
    std::snprintf(header, sizeof header, "%s %s (%6.1lf) Field:%4d' obs_epoch:%7.1lf", ra, de,
                  p.epoch, static_cast<int>(f.w_de), p.obs_epoch);
    if (!write_extract(p, p.f1, header)) return charts::pass_failed(p);
    std::printf("\n\t%s catalog produced!\n\n", p.f1.c_str());
    return false;
  }
  if (p.tav && !mosaic::write_file("shift.tav", shift_line(f.rc, f.dc, p.ra_p, p.dec_p))) {
    std::printf("cannot write shift.tav\n");
    p.status = 1;
  }
  if (!charts::pass_show(p, "starmap.tmp")) return charts::pass_failed(p);
  p.lab = charts::chart_title(p, p.range.xm_min, p.range.xm_max);
  if (p.igif == 0) {
    const bool written = togif(p);
    if (written) std::printf("GIF file: %s produced!\n", p.f1.c_str());
    p.picks.close();
    return written ? false : charts::pass_failed(p);
  }
  Host host(p);
  return charts::pass_wait(p, host, "(UCAC3)   Decl. East", true);
}

int run(int argc, char** argv, bool tav) {
  auto p = std::make_unique<starmap>();
  p->tav = tav;
  p->catdir = settings::CATALOG_DIR;
  if (argc - 1 <= 1) banner();
  if (!startup(*p) || !getpar(*p, argc, argv)) return 1;
  while (chart_pass(*p)) {
  }
  std::fflush(stdout);
  return p->status;
}

}  // namespace smap
