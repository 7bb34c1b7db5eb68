// libFuzzer target: arbitrary bytes as a FITS file for the image and window readers.
// Build with clang and -DFUZZ=ON; run: pgc_fuzz_readfits -dict=tests/lib/pgc/fits.dict
// -max_total_time=60
#include <pgc/pgc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string name = "/tmp/pgc_fuzz_" + std::to_string(::getpid()) + ".fits";
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  static std::vector<char> buf(1 << 20);
  const long long cap = static_cast<long long>(buf.size());
  int n1 = 0, n2 = 0;
  std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
  (void)quiet;
  readfits_(name.data(), buf.data(), &n1, &n2, &cap, name.size());
  if (n1 > 0 && n2 > 0 && static_cast<long long>(n1) * n2 > cap)
    __builtin_trap();  // reported an image that cannot have fitted
  static float win[101 * 101];
  static short swin[101 * 101];
  int ix = size % 300, iy = (size / 3) % 300 - 50, n = 7;
  readcc_(name.data(), win, &ix, &iy, name.size());
  readc_(name.data(), swin, &ix, &iy, name.size());
  readcn_(name.data(), win, &ix, &iy, &n, name.size());
  return 0;
}
