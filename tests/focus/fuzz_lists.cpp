// libFuzzer target: arbitrary bytes as the source list "test.cat" that focmark reads and marks,
// and as the mark-list lines that focstat measures on an image of one focus sequence. Build with
// clang and -DFUZZ=ON; run: focus_fuzz_lists -max_len=4000 -max_total_time=60
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "focmark.h"
#include "focstat.h"

namespace {

focstat::Focstat& image() {
  static focstat::Focstat* s = [] {
    auto* p = new focstat::Focstat;
    std::fill(p->c.begin(), p->c.end(), 1000.0f);
    // One sequence near the left edge and a few odd pixels.
    for (int i = 0; i < 7; ++i) {
      int x = 240 - (i == 0 ? 0 : 60 + 30 * (i - 1)), y = 500 + i;
      for (int r = -3; r <= 3; ++r)
        for (int c = -3; c <= 3; ++c)
          p->c[std::size_t(y + r) * focstat::kCols + std::size_t(x + c)] +=
              5000.0f / (1 + r * r + c * c);
    }
    p->c[std::size_t(500) * focstat::kCols + 250] = 1e30f;
    p->c[std::size_t(3000) * focstat::kCols + 3000] = -1e30f;
    return p;
  }();
  return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  static focmark::Focmark s;
  s = focmark::Focmark{};
  std::vector<char> text(data, data + size);
  if (std::FILE* f = fmemopen(text.data(), text.size() ? text.size() : 1, "r")) {
    focmark::read_sources(s, f);
    std::fclose(f);
  }
  focmark::find_marks(s);
  static std::vector<float> b(std::size_t(focmark::kRows) * focmark::kCols);
  focmark::burn_crosses(s, b.data());

  std::string lines(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  while (at < lines.size()) {
    std::size_t end = lines.find('\n', at);
    std::string line =
        lines.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    at = end == std::string::npos ? lines.size() : end + 1;
    if (line.size() > 129) line.resize(129);
    focstat::sequence(image(), line.c_str());
  }
  return 0;
}
