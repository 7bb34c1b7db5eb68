#include <glob.h>

#include <cstdio>

#include "hdrlist.h"

namespace hdrlist {

// The listing is made in-process: no shell and no name list in a shared temporary folder.
// glob() matches and sorts as the shell does (hidden files left out, collation order); GLOB_ERR,
// since a folder that cannot be read must not pass for one without frames.
bool list_names(hdrlist& h) {
  glob_t g{};
  int e = glob("*.fits", GLOB_ERR, nullptr, &g);
  if (e == 0)
    for (std::size_t i = 0; i < g.gl_pathc; ++i) h.names.emplace_back(g.gl_pathv[i]);
  globfree(&g);
  if (e != 0 && e != GLOB_NOMATCH) {
    std::fprintf(stderr, "hdrlist: cannot list the *.fits files of the working directory\n");
    return false;
  }
  return true;
}

}  // namespace hdrlist
