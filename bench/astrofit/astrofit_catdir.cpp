// astrofit reading its catalogue from a folder named on the command line, so
// that the benchmark can run it on skies of its own or on a real catalogue
// without touching the configured one: astrofit_catdir CATDIR FILE [MODE ...]
#include <settings.h>

#include "astrofit/astrofit.h"

int main(int argc, char** argv) {
  static astrofit::Astrofit s;
  if (argc < 2) return 2;
  s.catdir = argv[1];
  s.confdir = settings::config_dir();
  s.plot = astrofit::match_plot;
  argv[1] = argv[0];
  return astrofit::run(s, argc - 1, argv + 1);
}
