// Writing the thumbnail: whole or not at all under its name.
#include <cstdio>
#include <string>

#include <preview/preview.h>
#include <mosaic/files.h>

#include "thumbgif.h"

namespace thumb {

bool writegif(thumbgif& t) {
  std::string gif;
  mosaic::OutFile out;
  if (!preview::togif(gif, t.pic.data(), t.naxis1 / t.i8, t.naxis2 / t.i8) || !out.open(t.f2) ||
      !out.write_all(gif.data(), gif.size()) || !out.commit()) {
    std::printf(" cannot write %s !\n", t.f2.c_str());
    return false;
  }
  std::printf("%s\n", t.f2.c_str());
  return true;
}

}  // namespace thumb
