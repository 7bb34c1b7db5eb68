// astrofit0: the calibration's second build, with its short search, looser rejection and the
// list of fitted stars; mosaic pointing mode when no mode is given.
#include <mosaic/files.h>
#include <settings.h>

#include "astrofit/astrofit.h"

int main(int argc, char** argv) {
  static astrofit::Astrofit s;
  s.build = astrofit::second_build();
  s.catdir = settings::CATALOG_DIR;
  s.confdir = settings::config_dir();
  s.plot = astrofit::match_plot;
  s.display = astrofit::match_plot_display;
  return mosaic::finish_report(astrofit::run(s, argc, argv), "astrofit0");
}
