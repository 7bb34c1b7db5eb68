// libFuzzer target: the listing line of hdrlist from any header text. Build with -DFUZZ=ON and
// clang; run build/bin/tests/utils_fuzz_hdrlist.
#include <algorithm>
#include <cstring>

#include "hdrlist.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  hdrlist::header h;
  h.fill(' ');
  std::memcpy(h.data(), data, std::min(size, h.size()));
  hdrlist::record(
      1, std::string_view(reinterpret_cast<const char*>(data), std::min<size_t>(size, 40)), h);
  return 0;
}
