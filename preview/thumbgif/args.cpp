// Command line and thumbnail names.
#include "thumbgif.h"

namespace thumb {

void getargs(thumbgif& t, int argc, char** argv) {
  t.files.assign(argv + 1, argv + argc);
  // A single name is always redone. With more names, a last argument beginning with "!" is dropped
  // and forces the redo.
  t.redo = t.files.size() == 1;
  if (!t.files.empty() && t.files.back()[0] == '!') {
    t.files.pop_back();
    t.redo = true;
  }
}

bool thumbname(thumbgif& t) {
  // "e5534.0045_2.fit" gives "e5534.0045_2.gif". A name already ending in "gif" gets no thumbnail
  // name.
  if (t.f1.size() < 3) return false;
  t.f2 = t.f1.substr(0, t.f1.size() - 3) + "gif";
  return t.f2 != t.f1;
}

}  // namespace thumb
