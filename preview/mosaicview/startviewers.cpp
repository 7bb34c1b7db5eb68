// The image viewer on the picture, then the finding chart on the frame's pointing.
#include <mosaic/files.h>

#include "mosaicview.h"

namespace mview {

bool startviewers(const mosaicview& m) {
  const bool shown = mosaic::spawn_background({"eog", "pointcal.gif"}, "mosaicview");
  std::vector<std::string> chart = {"starmaptav"};
  chart.insert(chart.end(), m.pointing.begin(), m.pointing.end());
  chart.push_back("63");
  bool charted = false;
  return mosaic::spawn_wait(chart, "mosaicview", &charted) && charted && shown;
}

}  // namespace mview
