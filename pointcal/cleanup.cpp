#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pointcal.h"

namespace pcal {

namespace {
void remove_file(const std::string& name) {
  if (unlink(name.c_str()) != 0 && errno != ENOENT)
    std::fprintf(stderr, "pointcal: cannot remove %s: %s\n", name.c_str(), std::strerror(errno));
}
}  // namespace

void cleanup(const pointcal& p) {
  // f1 holds the reduced stem by now; the splitter's files carry the original first character.
  std::string stem = p.f1;
  const std::size_t b = base_start(stem);
  if (b < stem.size()) stem[b] = p.f10;
  for (int k = 1; k <= 4; ++k) remove_file(ccd_name(stem, k));
  remove_file("test.cat");
}

}  // namespace pcal
