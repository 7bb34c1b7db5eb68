// Key loop, picks and the pick list.
#include <charts/keys.h>

#include <charts/display.h>

#include <astro/transforms.h>
#include <mosaic/guard.h>

#include <cstdio>

namespace charts {

// Closes any earlier list first. Each open truncates the file with "w" and reports whether it
// succeeded.
bool PickList::open(const std::string& name) {
  close();
  name_ = name;
  f_ = mosaic::fopen_regular(name, "w");
  if (!f_) std::printf("cannot create the pick list %s\n", name.c_str());
  return f_ != nullptr;
}

// Does nothing when no list is open. Each line is flushed so the file stays current. The pixel
// pair written last is what chart_pixel_of in page.cpp later reads back.
void PickList::append(const std::string& pick, int x, int y) {
  if (!f_) return;
  if (std::fprintf(f_, "%s %3d %3d\n", pick.c_str(), x, y) < 0 || std::fflush(f_) != 0)
    std::printf("cannot write the pick list %s\n", name_.c_str());
}

void PickList::close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
}

// The counter is raised before use, so a counter of 0 gives prefix01.gif. Once it reaches 99 it is
// set back to 98, so every later call yields 99 again.
std::string next_gif_name(const char* prefix, int* counter) {
  ++*counter;
  char name[64];
  std::snprintf(name, sizeof name, "%s%02d.gif", prefix, *counter);
  if (*counter == 99) *counter = 98;
  return name;
}

// Reads the cursor on each turn. Keys that move, resize or recentre the field change the frame and
// return new_pass so the chart is redrawn. Picks, catalogue, GIF and unknown keys stay in the
// loop.
KeyEnd key_loop(KeyHost& host) {
  ChartFrame& f = host.frame();
  float x = 255, y = 255;
  int pick = 0;
  for (;;) {
    char c = 0;
    if (!read_cursor(&x, &y, &c)) {
      std::printf("no cursor on the X window: end\n");
      return KeyEnd::quit;
    }
    const double step_d = f.w_de / 60 / 50;
    // The extra division by 15 and by cosdc turns the declination step into a right-ascension step
    // at the current declination.
    const double step_a = f.w_de / 60 / 15 / f.cosdc / 50;
    switch (c) {
      case '8':
        f.dc -= step_d;
        std::printf("arrow_up\n");
        return KeyEnd::new_pass;
      case '2':
        f.dc += step_d;
        std::printf("arrow_dow\n");
        return KeyEnd::new_pass;
      case '4':
        f.rc -= step_a;
        std::printf("arrow_lef\n");
        return KeyEnd::new_pass;
      case '6':
        f.rc += step_a;
        std::printf("arrow_right\n");
        return KeyEnd::new_pass;
      case '9':
        std::printf("enlarge field\n");
        f.w_de = grown_field(f.w_de);
        return KeyEnd::new_pass;
      case '3':
        std::printf("shrink field\n");
        f.w_de = shrunk_field(f.w_de);
        return KeyEnd::new_pass;
      case '5':
      case '7': return KeyEnd::new_pass;
      case 'D':
      case 'q': host.picks().close(); return KeyEnd::quit;
      case 'X': {
        const StarList& s = host.stars();
        // With no star near the cursor, the cursor's own chart position becomes the centre.
        // Otherwise the star's position is carried from the chart epoch to 2000.
        int i = nearest_star(s, x, y);
        if (i < 0) {
          chart_position(x, y, f, &f.rc, &f.dc);
        } else {
          astro::astprs2(s.aa[i], s.dd[i], host.epoch(), &f.rc, &f.dc, 2000);
        }
        std::printf("New center:\n");
        return KeyEnd::new_pass;
      }
      case 'A': {
        const StarList& s = host.stars();
        int i = nearest_star(s, x, y);
        if (i < 0) {
          bell();
          break;
        }
        // The cursor snaps to the star so the pick number is drawn beside it. The previous pick
        // text is erased by redrawing it in colour 0 before the new text is drawn in colour 9.
        x = s.mx[i];
        y = s.my[i];
        ++pick;
        char num[16];
        std::snprintf(num, sizeof num, "%3d", pick);
        draw_text(x - 3, y + 4, num, 6);
        std::string& last = host.last_pick();
        draw_text(-25, -25, last, 0);
        last = host.pick_text(pick, i);
        draw_text(-25, -25, last, 9);
        std::printf("%s\n", last.c_str());
        host.picks().append(last, s.mx[i], s.my[i]);
        break;
      }
      case 'C':
      case 'c': host.catalogue(c); break;
      case 'G':
      case 'g':
        host.chart_gif();
        bell();
        break;
      default: bell(); break;
    }
    std::fflush(stdout);
  }
}

}  // namespace charts
