// thumbgif: grey GIF thumbnails of FITS images of up to 8192 x 8192 pixels.
#include <unistd.h>

#include <cstdio>

#include <mosaic/files.h>

#include "thumbgif.h"

namespace {

int shrink_all(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("\n\t ****** shrink 1k~8k_fit to GIF, ratio 1/566 ********\n", stdout);
    std::fputs("\n\tUsage: thumbgif e*.fit ! (for all sort fitsfile of TAV & mirn)\n", stdout);
    std::fputs("\n\t                 if existed, not do; if !, force to do\n\n", stdout);
    return 0;
  }
  thumb::thumbgif t;
  thumb::getargs(t, argc, argv);
  // number counts every argument, skipped ones too, so each printed line keeps the file's place in
  // the list. Any failed file sets status to 1 while the loop goes on.
  int number = 0, status = 0;
  for (const auto& name : t.files) {
    ++number;
    t.f1 = name;
    const bool named = thumb::thumbname(t);
    if (named && !t.redo) {
      // Looked at, not opened: a FIFO under the name would hold the run.
      if (access(t.f2.c_str(), R_OK) == 0) continue;
    }
    std::printf("%3d: %s --> ", number, t.f1.c_str());
    if (!named) {
      std::fputs(" no thumbnail name for this file name !\n", stdout);
      status = 1;
      continue;
    }
    // readhead opens the file and fills t.head. framekind reads that header block, so it runs only
    // after a successful readhead.
    if (auto r = thumb::readhead(t); r != thumb::Read::ok) {
      std::fputs(thumb::message(r), stdout);
      status = 1;
      continue;
    }
    thumb::framekind(t);
    // A failure of either skylevel or shrink is reported with the short-data message.
    if (!thumb::skylevel(t) || !thumb::shrink(t)) {
      std::fputs(thumb::message(thumb::Read::short_data), stdout);
      status = 1;
      continue;
    }
    // A writegif failure only sets the status here; this loop prints no message of its own for it.
    if (!thumb::writegif(t)) status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  return mosaic::finish_report(shrink_all(argc, argv), "thumbgif");
}
