// One chart pass: window and star list, grey map, outputs, the window and its keys.
#include "starmap.h"

#include <charts/display.h>
#include <mosaic/files.h>
#include <settings.h>

#include <astro/transforms.h>

#include <cstdio>
#include <cstdlib>

namespace smap {

namespace {

void help() {
  std::printf("\n*********** Help messages ************\n\n");
  std::printf("  left button (A) ----  pick out a star\n");
  std::printf("middle button (D) (or q)----  quit\n");
  std::printf(" right button (X) ----  new center\n");
  std::printf(" keyborad type(C,c) --  save catalog (starmap.cat)\n");
  std::printf(" keyborad type(G,g) --  save as GIF  (starmap01.gif...)\n");
  std::printf("use small keyboard, (Num Look) OR digital_key:\n");
  std::printf(" Arrow  up(8), down(2), left(4), right(6) ----> move Field\n");
  std::printf(" PageUp(9), PageDown(3)                   ----> size Field\n");
  std::printf("\n######################################\n\n");
}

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
  }

  void chart_gif() override {
    if (!mosaic::copy_file("starmap.tmp", "starmap.coo"))
      std::printf("cannot copy starmap.tmp to starmap.coo\n");
    p_.f1 = charts::next_gif_name("starmap", &p_.gif_count);
    if (togif(p_)) std::printf("\n&&&&& file: %s produced !\n\n", p_.f1.c_str());
  }

 private:
  starmap& p_;
};

}  // namespace

std::string shift_line(double rc, double dc, double ra_p, double dec_p) {
  // the offset in right ascension is taken the short way round the circle
  float dra = static_cast<float>(rc - ra_p);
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
  charts::PageText t;
  t.lab = p.lab;
  t.ylabel = "(UCAC3)   Decl. (East)";
  t.fi = p.fi;
  t.x0 = p.x0;
  t.igif = p.igif;
  t.coo = "starmap.coo";
  charts::finish_page(page, t);
  if (charts::qcomp(page, p.f1, p.igif)) return true;
  std::printf("cannot write %s\n", p.f1.c_str());
  return false;
}

bool chart_pass(starmap& p) {
  charts::ChartFrame& f = p.f;
  if (p.igif == 1 && !p.help_done) {
    help();
    p.help_done = true;
  }
  while (f.rc > 24) f.rc -= 24;
  while (f.rc < 0) f.rc += 24;
  f.dc = std::clamp(f.dc, -89.99, 89.99);
  astro::astprs2(f.rc, f.dc, 2000, &p.alph_a, &p.delt_a, p.epoch);
  if (p.icall) {
    p.picks.close();
    charts::erase_title(p.last_pick, p.lab);
  }
  f.w_de = std::clamp(f.w_de, 10.0, 240.0);
  p.fi = static_cast<int>(0.25 * f.w_de + 0.5);
  p.x0 = 500 - static_cast<float>(p.fi) / static_cast<float>(f.w_de) * 511;

  charts::chart_window(f);
  charts::UcacQuery q;
  q.xlimag = p.xlimag;
  q.epoch = p.epoch;
  q.obs_epoch = p.obs_epoch;
  q.index = p.starmapindex;
  q.catdir = p.catdir;
  if (!charts::read_ucac(f, q, p.s)) return false;
  if (p.s.n == 0) {
    std::printf("#### SORRY, UCAC3 not supply object in this area!!!\a\n");
    if (p.xlimag < 18) std::printf("May be you choiced field too small !!\n");
  }

  p.range = charts::MagRange();
  p.map.fill(3);
  const int b = charts::kernel_margin(f.w_de);
  for (int i = 0; i < p.s.n; ++i)
    charts::g89(p.map, p.range, p.s.ee[i] >= 0 ? -1 : 1, p.s.mx[i], p.s.my[i], b,
                0.001 * std::abs(static_cast<int>(p.s.ee[i])), f.w_de);

  char ra[astro::toms2_size], de[astro::toms2_size];
  if (p.icat == 0) {
    astro::toms2(f.rc, ra, 1);
    astro::toms2(f.dc, de, 0);
    char header[160];
    std::snprintf(header, sizeof header, "%s %s (%6.1lf) Field:%4d' obs_epoch:%7.1lf", ra, de,
                  p.epoch, static_cast<int>(f.w_de), p.obs_epoch);
    if (write_extract(p, p.f1, header)) std::printf("\n\t%s catalog produced!\n\n", p.f1.c_str());
    return false;
  }
  if (p.tav && !mosaic::write_file("shift.tav", shift_line(f.rc, f.dc, p.ra_p, p.dec_p)))
    std::printf("cannot write shift.tav\n");
  p.picks.open("starmap.tmp");

  if (p.igif == 1 && !p.icall) {
    if (!charts::open_window()) return false;
    p.icall = 1;
    charts::draw_captions();
  }
  if (p.igif == 1) charts::show_map(p.map);

  astro::toms2(p.alph_a, ra, 1);
  astro::toms2(p.delt_a, de, 0);
  char lab[160];
  std::snprintf(lab, sizeof lab, "%s %s (%6.1lf) %4.1lf~~%4.1lf\\um\\d%6d'", ra, de, p.epoch,
                p.range.xm_min, p.range.xm_max, static_cast<int>(f.w_de));
  p.lab = lab;

  if (p.igif == 0) {
    if (togif(p)) std::printf("GIF file: %s produced!\n", p.f1.c_str());
    p.picks.close();
    return false;
  }
  charts::draw_title("          R.A. South", "(UCAC3)   Decl. East", p.lab);
  std::printf("********** %.46sm%s\n", p.lab.c_str(), p.lab.size() > 52 ? p.lab.c_str() + 52 : "");
  charts::draw_cross_hair();
  charts::draw_scale_bar(p.x0, p.fi);
  charts::set_height(0.8f);
  std::fflush(stdout);
  Host host(p);
  return charts::key_loop(host) == charts::KeyEnd::new_pass;
}

int run(int argc, char** argv, bool tav) {
  auto p = std::make_unique<starmap>();
  p->tav = tav;
  p->catdir = settings::CATALOG_DIR;
  if (argc - 1 <= 1) banner();
  if (!startup(*p) || !getpar(*p, argc, argv)) return 0;
  while (chart_pass(*p)) {
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace smap
