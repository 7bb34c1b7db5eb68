// libFuzzer target: arbitrary bytes as a FITS file that thumbgif reads, levels and shrinks, and
// as the pointing file "pointcal.par" that mosaicview reads. Build with clang and -DFUZZ=ON; run:
// preview_fuzz_input -max_len=20000 -max_total_time=60
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "mosaicview.h"
#include "thumbgif.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  static const std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / "preview_fuzz.XXXXXX").string();
    return mkdtemp(d.data()) ? d : std::string(".");
  }();
  for (const char* name : {"/e5534.0045_2.fit", "/pointcal.par"})
    if (std::FILE* f = std::fopen((dir + name).c_str(), "wb")) {
      std::fwrite(data, 1, size, f);
      std::fclose(f);
    }

  thumb::thumbgif t;
  t.f1 = dir + "/e5534.0045_2.fit";
  if (thumb::readhead(t) == thumb::Read::ok) {
    thumb::framekind(t);
    if (thumb::skylevel(t)) thumb::shrink(t);
  }
  // The same file under a name that starts with "e": the levelling path.
  if (chdir(dir.c_str()) == 0) {
    t = thumb::thumbgif{};
    t.f1 = "e5534.0045_2.fit";
    if (thumb::readhead(t) == thumb::Read::ok) {
      thumb::framekind(t);
      if (thumb::skylevel(t)) thumb::shrink(t);
    }
  }
  mview::mosaicview m;
  mview::readpar(m, dir);
  return 0;
}
