// ccdsplit: raw mosaic frames into CCD files, one per CCD.
#include <reduce/split.h>

#include <mosaic/files.h>

#include <cstdio>

namespace {

// Without file arguments only the usage is printed, returning 0. Each file is split in turn with
// one shared state; any frame not ending in next makes the status 1, and stop_run ends the loop.
int split_all(int argc, char** argv) {
  if (argc < 2) {
    std::printf("\n\t*** change orgion_image to 4_(4032+20*2)*4096  **\n");
    std::printf("\n\tUsage: ccdsplit *.in_fits\n\n");
    return 0;
  }
  reduce::Ccdsplit st;
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const reduce::SplitEnd end = reduce::split_frame(st, argv[i]);
    if (end != reduce::SplitEnd::next) status = 1;
    if (end == reduce::SplitEnd::stop_run) break;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) { return mosaic::finish_report(split_all(argc, argv), "ccdsplit"); }
