// libFuzzer target: the calibration's readers of outside input, the 72 header
// cards (size, values, the cards written back) and the source list "test.cat".
// Build with -DFUZZ=ON and clang; run build/bin/tests/astrofit_fuzz_input.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "astrofit/astrofit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (size == 0) return 0;
  std::string in(reinterpret_cast<const char*>(data) + 1, size - 1);
  astrofit::Astrofit s;
  if (data[0] & 1) {
    s.frame.n = s.frame.n2 = 1 + (data[0] >> 1) * 16;
    s.frame.iturn = data[0] & 2 ? 8 : 0;
    if (std::FILE* list = fmemopen(in.data(), in.size() ? in.size() : 1, "r")) {
      astrofit::take_sources(s, s.ccd, mosaic::read_sources(list));
      std::fclose(list);
    }
    return 0;
  }
  in.resize(mosaic::kHeadBytes, ' ');
  static const std::string name = "/tmp/astrofit_fuzz_" + std::to_string(::getpid()) + ".fit";
  if (!mosaic::write_file(name, in)) return 0;
  mosaic::InFile f(name);
  ::unlink(name.c_str());
  try {
    s.job.pgmark = data[0] & 2 ? astrofit::Mode::mosaic : astrofit::Mode::no_plot;
    astrofit::readhead(s, s.frame, f);
    astrofit::getpar(s, s.frame);
    astrofit::blank_cards(s, s.frame);
    astrofit::put_xmass(s, s.frame);
  } catch (const astrofit::Finish&) {
  }
  return 0;
}
