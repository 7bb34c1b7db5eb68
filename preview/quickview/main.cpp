// quickview: thumbnails of the CCD files of one frame, shown in the image viewer.
#include <cstdio>

#include <mosaic/files.h>

#include "quickview.h"

namespace {

// With no stem it prints the usage and returns 0. Otherwise it runs thumbgif on the stem's ".fit"
// files and waits for it, then starts the viewer on the ".gif" files.
int show_frame(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("\n\t**** look ccd ********\n", stdout);
    std::fputs("\n\tUsage: quickview  e5534.0045\n\n", stdout);
    std::fputs("\n\tbefore do:    pointcal d5534.0045.fits", stdout);
    std::fputs("\n\tnext maydo:   tilecut e5534.0045_2.fit [!]", stdout);
    std::fputs("\n\tnext maydo:   tilecut e5534.0045*.fit [!]\n\n", stdout);
    return 0;
  }
  const std::string stem = argv[1];
  std::vector<std::string> thumbs = {"thumbgif"}, viewer = {"eog"};
  for (auto& n : qview::expand(stem, "*.fit")) thumbs.push_back(n);
  bool made = false;
  const bool started = mosaic::spawn_wait(thumbs, "quickview", &made);
  // The ".gif" names are expanded only after thumbgif has ended, so the thumbnails it has just
  // written are found.
  for (auto& n : qview::expand(stem, "*.gif")) viewer.push_back(n);
  const bool shown = mosaic::spawn_background(viewer, "quickview");
  // Returns 1 when either program could not be started or thumbgif's run did not set made.
  return started && made && shown ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return mosaic::finish_report(show_frame(argc, argv), "quickview");
}
