// libFuzzer target for the zone reader: the input is an index entry followed
// by the bytes of a zone file, read through windows of each kind.
#include <astro/catalog.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::int32_t entry;
  std::memcpy(&entry, data, 4);
  const Scratch scratch;
  const std::string& dir = scratch.dir();
  std::FILE* f = std::fopen(astro::zone_file_name(dir, 181).c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 4, 1, size - 4, f);
  std::fclose(f);

  static std::vector<std::int32_t> index(astro::zone_index_size);
  std::fill(index.begin(), index.end(), entry);
  static std::vector<double> aa(64), dd(64);
  static std::vector<std::int16_t> ee(64), pr2(64), pd2(64);
  static std::vector<std::int32_t> uno(64);
  const astro::CatWindow windows[] = {
      {5.4, 5.6, -0.5, 0.5, 1.0}, {23.9, 0.1, -0.5, 0.5, 1.0}, {0, 24, -0.5, 0.5, 0.05}};
  for (const auto& w : windows) {
    astro::CatalogList list{aa, dd, ee, pr2, pd2, uno, 0};
    astro::cat_starmap(181, w, 2012.5, index, dir, list);
    if (list.nstarmap < 0 || list.nstarmap > 64) std::abort();
  }
  return 0;
}
