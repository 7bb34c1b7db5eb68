// astrofit: plate solution and observing values of one reduced CCD file.
#include <mosaic/files.h>
#include <settings.h>

#include "astrofit/astrofit.h"

int main(int argc, char** argv) {
  static astrofit::Astrofit s;
  s.catdir = settings::CATALOG_DIR;
  s.confdir = settings::config_dir();
  s.plot = astrofit::match_plot;
  s.display = astrofit::match_plot_display;
  return mosaic::finish_report(astrofit::run(s, argc, argv), "astrofit");
}
