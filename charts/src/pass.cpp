// The chart pass every chart program runs.
#include <charts/pass.h>

#include <cstdio>

namespace charts {

// Hands write_page to key_gif as the writer of the page.
void ChartProgram::chart_gif() {
  key_gif(p_, text_.prefix, [&] { return write_page(); });
}

// Uses the same margin as chart_pass so the page matches the map. The pick list read back is
// prefix.coo, not the prefix.tmp list opened by pass_show.
bool ChartProgram::write_page() {
  begin_page(*p_.page);
  const int b = kernel_margin(p_.frame.w_de);
  for (int i = 0; i < p_.stars.n; ++i) page_star(i, b);
  return page_end(p_, text_.page_ylabel, (std::string(text_.prefix) + ".coo").c_str(),
                  text_.coo_line);
}

void ChartProgram::extract_done(const std::string& name, bool written) {
  if (written)
    std::printf("\n##### file: %s produed ! %d\n\n", name.c_str(), p_.stars.n);
  else
    p_.status = 1;
}

// Returns true only when the key loop ends with new_pass, so the caller runs another pass. The
// frame is clamped before the stars are read, and the map is filled with 3 before any star is
// summed into it.
bool chart_pass(ChartProgram& prog) {
  ChartState& p = prog.state();
  const PassText& t = prog.text();
  pass_start(p, t.catalog_line, t.gif_line, t.dc_lo, t.dc_hi, t.w_lo, t.w_hi);
  if (!prog.read_stars()) return pass_failed(p);
  no_objects(p, t.catalogue, t.full_limit);
  p.range = MagRange();
  p.map.fill(3);
  const int b = kernel_margin(p.frame.w_de);
  for (int i = 0; i < p.stars.n; ++i) prog.map_star(i, b);

  // When icat is 0, the pass only writes the catalogue.
  if (p.icat == 0) {
    if (!prog.write_catalogue()) return pass_failed(p);
    std::printf("\n\t%s catalog produced!\n\n", p.f1.c_str());
    return false;
  }
  prog.before_show();
  if (!pass_show(p, (std::string(t.prefix) + ".tmp").c_str())) return pass_failed(p);
  p.lab = prog.title();
  // When igif is 0, no window is opened; the pass writes one page and closes the picks.
  if (p.igif == 0) {
    const bool written = prog.write_page();
    if (written) std::printf("GIF file: %s produced!\n", p.f1.c_str());
    p.picks.close();
    return written ? false : pass_failed(p);
  }
  return pass_wait(p, prog, t.window_ylabel, t.cross_hair);
}

}  // namespace charts
