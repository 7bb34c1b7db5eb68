#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <mosaic/names.h>
#include <mosaic/files.h>
#include <mosaic/sources.h>

#include "pointcal.h"

namespace pcal {

void remove_file(const std::string& name) {
  if (unlink(name.c_str()) != 0 && errno != ENOENT)
    std::fprintf(stderr, "pointcal: cannot remove %s: %s\n", name.c_str(), std::strerror(errno));
}

void cleanup(const pointcal& p) {
  for (int k = 1; k <= 4; ++k) remove_file(mosaic::ccd_name(p.f1, k));
  // Not while a calibration in this folder runs its extractor or reads the list.
  mosaic::SourceListLock lock;
  remove_file(mosaic::kSourceList);
}

}  // namespace pcal
