// libFuzzer target of hdrlist: the first byte chooses the listing line from any header text, or
// a folder of "*.fits" files made from the input (names and contents from its bytes, a file
// shorter than the header blocks, a folder under such a name) listed and read as the program does.
// Build with -DFUZZ=ON and clang; run the target fuzz_utils_fuzz_hdrlist.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "hdrlist.h"
#include "scratch.h"

namespace {

// Nothing unprintable reaches the terminal, and the columns hold: the record without its newline
// is 76 characters that all show as they are.
void check(const std::string& r) {
  const std::string_view line(r.data(), r.size() - 1);
  if (r.back() != '\n' || hdrlist::columns(line, 76) != line) std::abort();
}

void header_text(const char* data, std::size_t size) {
  hdrlist::header h;
  h.fill(' ');
  std::memcpy(h.data(), data, std::min(size, h.size()));
  check(hdrlist::record(1, std::string_view(data, std::min<std::size_t>(size, 40)), h));
}

// Byte 0 of the rest: bits 0-1 the number of files less one, bit 2 a folder "zz.fits" beside
// them. Each file takes an equal share of the bytes after it; its first 8 bytes also make its
// name (a "/" or NUL turned into "_").
void folder(const char* data, std::size_t size) {
  if (size < 1) return;
  const int files = 1 + (data[0] & 3);
  const bool subfolder = data[0] & 4;
  ++data;
  --size;
  const Scratch scratch;
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(scratch.dir());
  const std::size_t share = size / files;
  for (int k = 0; k < files; ++k) {
    const char* p = data + k * share;
    std::string name(p, std::min<std::size_t>(share, 8));
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\0', '_');
    name += std::to_string(k) + ".fits";
    if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
      std::fwrite(p, 1, share, f);
      std::fclose(f);
    }
  }
  if (subfolder) std::filesystem::create_directory("zz.fits");
  hdrlist::hdrlist h;
  if (hdrlist::list_names(h))
    for (const std::string& name : h.names) {
      ++h.number;
      hdrlist::read_head(h, name);
      check(hdrlist::record(h.number, name, h.head));
    }
  std::filesystem::current_path(back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (size < 1) return 0;
  const char* rest = reinterpret_cast<const char*>(data + 1);
  if (data[0] & 1)
    folder(rest, size - 1);
  else
    header_text(rest, size - 1);
  return 0;
}
