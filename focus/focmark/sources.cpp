// Source list: srcxtr leaves the extractor's list for the frame.
#include <mosaic/sources.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "focmark.h"

namespace focmark {

void read_sources(Focmark& s, std::FILE* f) {
  // srcxtr's three heading lines; lines in pieces of 79 characters, a line without three
  // numbers leaving its slot at x = 0, outside every window.
  static const mosaic::ListRule rule{3, 79, true, true, std::size_t(kMaxSources)};
  const std::vector<mosaic::Source> src = mosaic::read_sources(f, rule);
  s.n = int(src.size());
  for (int i = 0; i < s.n; ++i) {
    s.x1[i] = float(src[i].v);
    s.x2[i] = float(src[i].x);
    s.x3[i] = float(src[i].y);
  }
}

bool sources(Focmark& s) {
  const std::string list = mosaic::kSourceList;
  // The folder's turn from the old list's removal to the end of the new one's
  // reading, so that neither this run nor a calibration in the folder takes
  // the other's sources. srcxtr takes the turn too (run alone it must): this
  // one is handed down to it, since a lock of its own would wait for ours.
  mosaic::SourceListLock lock;
  if (!lock.ok() || !lock.hand_down()) {
    std::fprintf(stderr,
                 "focmark: cannot lock %s in the working directory: %s; no mark list written\n",
                 mosaic::kSourceListLock, std::strerror(errno));
    return false;
  }
  // Its status is not looked at: the list it leaves is what counts. A folder
  // under the list's name is refused, as the calibration and srcxtr refuse it.
  mosaic::ExtractorRun run = mosaic::run_extractor({"srcxtr", s.f2}, "focmark", list, true);
  switch (run.end) {
    case mosaic::RunEnd::not_removed:
      std::fprintf(stderr, "focmark: cannot remove the old %s: %s\n", list.c_str(),
                   std::strerror(run.err));
      return false;
    case mosaic::RunEnd::not_regular: return false;  // the guard's message said why
    case mosaic::RunEnd::folder:
      std::fprintf(stderr, "focmark: %s is a folder, not a source list; no mark list written\n",
                   list.c_str());
      return false;
    case mosaic::RunEnd::kept_folder:
      std::fprintf(stderr,
                   "focmark: %s is a folder, where the source extractor writes its list; "
                   "no mark list written\n",
                   list.c_str());
      return false;
    case mosaic::RunEnd::missing:
      std::fprintf(stderr, "focmark: srcxtr left no %s for %s; no mark list written\n",
                   list.c_str(), s.f2.c_str());
      return false;
    case mosaic::RunEnd::listed: break;
  }
  read_sources(s, run.list.get());
  return true;
}

}  // namespace focmark
