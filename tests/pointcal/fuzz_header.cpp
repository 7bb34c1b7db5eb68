// libFuzzer target: the header reading of pointcal (calibration cards, pointing and date texts)
// on any 72 cards. Build with -DFUZZ=ON and clang; run build/bin/tests/pointcal_fuzz_header.
#include <cstdio>
#include <cstring>

#include <astro/sexagesimal.h>

#include "pointcal.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  pcal::pointcal p;
  std::memset(p.head.data(), ' ', p.head.size());
  std::memcpy(p.head.data(), data, std::min(size, p.head.size()));
  for (int k = 0; k < 4; ++k) pcal::take_centre(p, k);
  if (pcal::mean_pointing(p)) pcal::report(p);
  astro::chs(std::string_view(reinterpret_cast<const char*>(data), size));
  pcal::date_epoch(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
