#include <cstdio>

#include <mosaic/files.h>

#include "hdrlist.h"

namespace hdrlist {

bool read_head(hdrlist& h, const std::string& name) {
  // Blank first: a short or unreadable file must never show the previous file's header.
  h.head.fill(' ');
  mosaic::InFile f(name);
  std::size_t got = 0;
  long long r = 0;
  if (f.ok())
    while (got < nhead && (r = f.read_some(h.head.data() + got, nhead - got)) > 0) got += r;
  if (!f.ok() || r < 0) {
    std::fprintf(stderr, "hdrlist: cannot read %s\n", name.c_str());
    return false;
  }
  return true;
}

}  // namespace hdrlist
