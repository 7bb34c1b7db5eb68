// ovbias: a CCD file into a reduced CCD file, with smoothed overscan profiles
// chosen gate by gate and a reduced bias frame subtracted.
#include <reduce/ovbias.h>

#include <cstdio>

#include <mosaic/files.h>

namespace {

int reduce_frame(int argc, char** argv) {
  using namespace reduce::ovbias;
  if (argc < 3) {
    std::printf("\n\t*** addfit (overscan,statsky,x-y; last -bias) ******\n");
    std::printf("\n\tUsage: ovbias in_fits bias_fit [!]\n");
    std::printf("\n\tuse 4 kind of methods to calaulate overscan\n");
    std::printf("\n\t! plot curve\n");
    return 0;
  }
  Ovbias st;
  st.argc = argc;
  st.name = argv[1];
  st.bias = argv[2];
  if (!read_input(st)) return 1;
  make_profiles(st);
  fix_stage1(st);
  grade(st);
  if (argc > 3) plot_overscan(st);
  fix_stages(st);
  return write_output(st) ? 0 : 1;
}

}  // namespace

// The marks and the fix lines are the run's report: one that is lost is a failure.
int main(int argc, char** argv) {
  return mosaic::finish_report(reduce_frame(argc, argv), "ovbias");
}
