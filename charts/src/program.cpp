// Steps the chart programs share.
#include <charts/program.h>

#include <charts/display.h>
#include <mosaic/files.h>
#include <settings.h>

#include <astro/sexagesimal.h>
#include <astro/transforms.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace charts {

void print_help(const char* catalog_line, const char* gif_line) {
  std::printf("\n*********** Help messages ************\n\n");
  std::printf("  left button (A) ----  pick out a star\n");
  std::printf("middle button (D) (or q)----  quit\n");
  std::printf(" right button (X) ----  new center\n");
  std::printf("%s", catalog_line);
  std::printf("%s", gif_line);
  std::printf("use small keyboard, (Num Look) OR digital_key:\n");
  std::printf(" Arrow  up(8), down(2), left(4), right(6) ----> move Field\n");
  std::printf(" PageUp(9), PageDown(3)                   ----> size Field\n");
  std::printf("\n######################################\n\n");
}

// Help is printed once per run, and only in window mode.
void pass_start(ChartState& p, const char* catalog_line, const char* gif_line, double dc_lo,
                double dc_hi, double w_lo, double w_hi) {
  ChartFrame& f = p.frame;
  if (p.igif == 1 && !p.help_done) {
    print_help(catalog_line, gif_line);
    p.help_done = true;
  }
  // hours far outside the day are first taken modulo 24: stepping by 24
  // would never end for them (or for an endless value)
  if (!(std::fabs(f.rc) <= 48)) f.rc = std::fmod(f.rc, 24);
  while (f.rc > 24) f.rc -= 24;
  while (f.rc < 0) f.rc += 24;
  f.dc = std::clamp(f.dc, dc_lo, dc_hi);
  // On later passes, the old pick list is closed and the old title erased before pass_show reopens
  // the list.
  if (p.icall) {
    p.picks.close();
    erase_title(p.last_pick, p.lab);
  }
  f.w_de = std::clamp(f.w_de, w_lo, w_hi);
  // fi is w_de/4 rounded, and x0 puts the left end of a bar fi/w_de of the chart width left of
  // pixel 500. For example, w_de 60 gives fi 15 and x0 = 500 − 15/60·511 = 372.25.
  p.fi = static_cast<int>(0.25 * f.w_de + 0.5);
  p.x0 = 500 - static_cast<float>(p.fi) / static_cast<float>(f.w_de) * 511;
  chart_window(f);
}

// Only warns; the pass goes on with an empty list.
void no_objects(const ChartState& p, const char* catalogue, double full_limit) {
  if (p.stars.n != 0) return;
  std::printf("#### SORRY, %s not supply object in this area!!!\a\n", catalogue);
  if (p.xlimag < full_limit) std::printf("May be you choiced field too small !!\n");
}

// Reopens the pick list on every pass, which truncates it. The window and captions are set up only
// on the first window pass, since icall is then set; the map is shown on every window pass.
bool pass_show(ChartState& p, const char* pick_list) {
  p.picks.open(pick_list);
  if (p.igif == 1 && !p.icall) {
    if (!open_window()) return false;
    p.icall = 1;
    // a font that cannot be read ends the run before anything is drawn with it
    if (const std::string err = draw_captions(settings::plotdata_dir()); !err.empty()) {
      std::fprintf(stderr, "Chinese text: %s\n", err.c_str());
      return false;
    }
  }
  if (p.igif == 1) show_map(p.map);
  return true;
}

// Carries the centre from 2000 to the chart epoch and truncates the field width to an integer.
// pass_wait prints its first 46 characters, an "m", then the text from position 52; header_text
// overwrites positions 46 to 53.
std::string chart_title(const ChartState& p, double lo, double hi) {
  double a, d;
  astro::astprs2(p.frame.rc, p.frame.dc, 2000, &a, &d, p.epoch);
  char ra[astro::toms2_size], de[astro::toms2_size];
  astro::toms2(a, ra, 1);
  astro::toms2(d, de, 0);
  char lab[160];
  std::snprintf(lab, sizeof lab, "%s %s (%6.1lf) %4.1lf~~%4.1lf\\um\\d%6d'", ra, de, p.epoch, lo,
                hi, static_cast<int>(p.frame.w_de));
  return lab;
}

// Draws the window decorations, then blocks in the key loop until a key ends the pass.
bool pass_wait(ChartState& p, KeyHost& host, const char* ylabel, bool cross_hair) {
  draw_title("          R.A. South", ylabel, p.lab);
  std::printf("********** %.46sm%s\n", p.lab.c_str(), p.lab.size() > 52 ? p.lab.c_str() + 52 : "");
  if (cross_hair)
    draw_cross_hair();
  else
    draw_centre_cross();
  draw_scale_bar(p.x0, p.fi);
  set_height(0.8f);
  std::fflush(stdout);
  return key_loop(host) == KeyEnd::new_pass;
}

// The result of finish_page, an unreadable pick list, is not used here. Only the GIF write decides
// the return value.
bool page_end(ChartState& p, const char* ylabel, const char* coo, std::size_t coo_line) {
  PageText t;
  t.lab = p.lab;
  t.ylabel = ylabel;
  t.fi = p.fi;
  t.x0 = p.x0;
  t.igif = p.igif;
  t.coo = coo;
  t.coo_line = coo_line;
  finish_page(*p.page, t);
  if (qcomp(*p.page, p.f1, p.igif)) return true;
  std::printf("cannot write %s\n", p.f1.c_str());
  return false;
}

void copy_pick_list(const std::string& from, const std::string& to) {
  if (!mosaic::copy_file(from, to)) std::printf("cannot copy %s to %s\n", from.c_str(), to.c_str());
}

namespace {

// The value of a word as q, or a message on standard output and nothing.
std::optional<double> value_of(std::string_view word, const char* name, const mosaic::Quantity& q) {
  std::string why;
  auto v = mosaic::read_value(word, name, q, &why);
  if (!v) std::printf("%s\n", why.c_str());
  return v;
}

}  // namespace

// The declination is parsed only when the right ascension was, so only the first error is printed.
// The frame is left unchanged on any failure.
bool centre_args(const char* ra, const char* dec, ChartFrame& f) {
  std::string centre = std::string(ra) + " " + dec;
  if (centre.size() > line_max) {
    std::printf("centre longer than %zu characters refused\n", line_max);
    return false;
  }
  const auto r = value_of(ra, "ra", astro::kHours);
  const auto d = r ? value_of(dec, "dec", astro::kDegrees) : std::nullopt;
  if (!d) return false;
  f.rc = *r;
  f.dc = *d;
  return true;
}

bool name_arg(const char* arg, std::string& out) {
  if (std::strlen(arg) > name_max) {
    std::printf("output name longer than %zu characters refused: %s\n", name_max, arg);
    return false;
  }
  out = arg;
  return true;
}

// On failure *v is left as it was.
bool number_arg(std::string_view arg, const char* name, const mosaic::Quantity& q, double* v) {
  const auto x = value_of(arg, name, q);
  if (x) *v = *x;
  return x.has_value();
}

// Splits on spaces, tabs, commas and parentheses, and refuses more than three words. An empty line
// gives alpha 0 and delta 0, with epoch 0 replaced by 2000.
bool prompt_centre(ChartFrame& f, double* epoch) {
  const auto typed =
      read_answer("Input: alpha,delta,epoch  (Ex.3:46:02.11 23:35:47.8 [2000.0])\n", line_max);
  if (!typed) return false;
  const std::string& pos = *typed;
  // The programs print an epoch in parentheses ("(2000.0)"): a printed position may be typed back.
  const auto w = mosaic::split_words(pos, " \t,()");
  if (w.size() > 3) {
    std::printf("%s refused: alpha, delta and an epoch expected\n", mosaic::shown(pos).c_str());
    return false;
  }
  // A word missing or holding no number counts as 0, as in an empty line.
  const auto word = [&](std::size_t i, const char* name, const mosaic::Quantity& q) {
    return i < w.size() && !mosaic::no_number(w[i]) ? value_of(w[i], name, q) : 0.0;
  };
  std::optional<double> r = word(0, "alpha", astro::kHours);
  std::optional<double> d = r ? word(1, "delta", astro::kDegrees) : std::nullopt;
  std::optional<double> ep = d ? word(2, "epoch", mosaic::kFinite) : std::nullopt;
  if (!r || !d || !ep) return false;
  f.rc = *r;
  f.dc = *d;
  // An epoch outside 1950 to 2050, including 0 or NaN, becomes 2000. Any other epoch is precessed
  // to 2000.
  if (!(*ep >= 1950 && *ep <= 2050)) ep = 2000;
  if (*ep != 2000) astro::astprs2(f.rc, f.dc, *ep, &f.rc, &f.dc, 2000);

  const auto a = read_answer("finding chart epoch [2000.0]\n", lab_max);
  if (!a) return false;
  // An answer holding no number keeps the current *epoch, which is then range-checked the same
  // way.
  if (!mosaic::no_number(*a)) {
    const auto e = value_of(*a, "epoch", mosaic::kFinite);
    if (!e) return false;
    *epoch = *e;
  }
  if (!(*epoch >= 1950 && *epoch <= 2050)) *epoch = 2000;
  double ra_e, de_e;
  astro::astprs2(f.rc, f.dc, 2000, &ra_e, &de_e, *epoch);
  char ra[astro::toms2_size], de[astro::toms2_size];
  astro::toms2(ra_e, ra, 1);
  astro::toms2(de_e, de, 0);
  std::printf("%s --> %s %s (%6.1lf)\n", pos.c_str(), ra, de, *epoch);
  return true;
}

// An answer holding no number keeps *v and counts as success; only an unreadable number returns
// false.
bool ask_number(const char* prompt, const char* name, const mosaic::Quantity& q, double* v) {
  const auto a = read_answer(prompt, line_max);
  return a && (mosaic::no_number(*a) || number_arg(*a, name, q, v));
}

}  // namespace charts
