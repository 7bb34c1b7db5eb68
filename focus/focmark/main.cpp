// focmark: finds the focus sequences of a reduced focus frame and writes their mark list.
#include <cstdio>
#include <string>

#include <mosaic/files.h>

#include "focmark.h"

namespace {

void banner() {
  std::fputs(
      "\n\t ***** auto produce Coordination_file for get seeing...***\n"
      "\n\t before run: ccdsplit focus.0067.fits  (divide to 4 file)"
      "\n\t before run: ovred focus.0067.fit_? (-overscan,addftis,x-y)"
      "\n\t after  run: focstat eocus.0067_?\n"
      "\n\t Ex: focmark eocus.0067_?  [!] (need srcxtr support)"
      "\n\t                [!] (produce match file, named a.fit)\n\n",
      stdout);
}

int mark_frame(int argc, char** argv) {
  // With no argument, the usage is shown and the run counts as a success.
  if (argc < 2) {
    banner();
    return 0;
  }
  static focmark::Focmark s;
  if (!focmark::names(s, argv[1])) {
    std::printf("\n\tfits_file_name should be e*_?\n\n");
    return 1;
  }
  // The frame must exist before srcxtr is started on it.
  if (!mosaic::InFile(s.f2).ok()) {
    std::printf("%s not found!\n", s.f2.c_str());
    return 1;
  }
  // sources prints its own reason when no source list can be had.
  if (!focmark::sources(s)) return 1;
  focmark::find_marks(s);
  std::printf("total: %d\n", s.ip);
  if (s.lost > 0)
    std::printf("focmark: only the first %d marks are kept; %d more focus sequences left out\n",
                focmark::kMaxMarks, s.lost);
  bool ok = true;
  // Any second argument asks for a.fit; if a.fit fails, the mark list is still written, but the
  // status becomes 1.
  if (argc > 2) ok = focmark::mark(s);
  // The list is written even when no mark was found, and is then empty.
  if (!focmark::write_marks(s)) return 1;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return mosaic::finish_report(mark_frame(argc, argv), "focmark"); }
