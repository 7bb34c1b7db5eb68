#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "hdrlist.h"

namespace hdrlist {

bool read_head(hdrlist& h, const std::string& name) {
  // Blank first: a short or unreadable file must never show the previous file's header.
  h.head.fill(' ');
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(name.c_str(), "rb"), std::fclose);
  if (!f) {
    std::fprintf(stderr, "hdrlist: cannot open %s: %s\n", name.c_str(), std::strerror(errno));
    return false;
  }
  std::size_t got = std::fread(h.head.data(), 1, nhead, f.get());
  if (got < nhead && std::ferror(f.get())) {
    std::fprintf(stderr, "hdrlist: cannot read %s: %s\n", name.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace hdrlist
