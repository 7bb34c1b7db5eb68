// libFuzzer target: arbitrary bytes as the header of a CCD file, read and rebuilt into the
// reduced file's 72 cards. Build with clang and -DFUZZ=ON; run:
// reduce_fuzz_header -dict=tests/reduce/header.dict -max_len=12000 -max_total_time=60
#include <reduce/reduce.h>
#include <reduce/split.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string name = "/tmp/reduce_fuzz_" + std::to_string(::getpid()) + "_1.fit";
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::vector<char> h(144 * reduce::kCard), head(reduce::kRedCards * reduce::kCard);
  int kh = 0;
  mosaic::InFile in(name);
  ::unlink(name.c_str());
  if (reduce::read_ccd_header(in, h.data(), &kh) == reduce::CcdRead::too_short) {
    // Whatever was read stands in the buffer; rebuild from the bytes as given.
    std::memset(h.data(), 0, h.size());
    std::memcpy(h.data(), data, size < h.size() ? size : h.size());
  }
  long k = 0;
  int night = size > 0 ? data[0] * 40 : 0;
  reduce::rebuild_header(head.data(), h.data(), night, &k);
  reduce::put_skyadu(head.data(), 1.5e30f, "-bias only");
  mosaic::blank_zeros(head);
  for (char c : head)
    if (c == '\0') __builtin_trap();
  reduce::ccd_cards(h.data(), 1 + int(size % 4));
  return 0;
}
