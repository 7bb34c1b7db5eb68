// libFuzzer target of the charts' outside input: the first byte chooses a
// position line (itohd, the pointing file's line, a typed value), a UCAC3 zone file, a u-band zone
// file (each read through windows of every kind, with the next four bytes as index entry) or a
// pick-list copy laid out on the page. Build with -DFUZZ=ON and clang; run the target
// fuzz_charts_fuzz (seeds in seeds/charts_fuzz, dictionary charts.dict).
#include <charts/page.h>
#include <charts/ucac.h>

#include <astro/catalog.h>
#include <astro/sexagesimal.h>
#include <mosaic/numbers.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chartframe.h"
#include "nuvmap.h"
#include "scratch.h"

namespace {

void put(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const int kind = data[0] % 4;
  std::int32_t entry;
  std::memcpy(&entry, data + 1, 4);
  data += 5;
  size -= 5;
  const Scratch scratch;
  const std::string& dir = scratch.dir();
  std::freopen("/dev/null", "w", stdout);
  const charts::ChartFrame frames[] = {chart_frame(5.5, 30, 30), chart_frame(23.99, 30, 240),
                                       chart_frame(3, 89.99, 60), chart_frame(12, -25, 4)};
  if (kind == 0) {
    std::string text(reinterpret_cast<const char*>(data), size);
    double ra, dec, ep;
    charts::itohd(text.c_str(), &ra, &dec, &ep);
    // the pointing file's second line, and the same text as a typed value
    std::string why;
    const auto p = astro::pointing_line(text, &why);
    if (p && !(p->ra >= -24 && p->ra <= 48 && p->dec >= -90 && p->dec <= 90)) std::abort();
    if (!p && why.empty()) std::abort();
    for (const auto& q : {astro::kHours, mosaic::kEpoch})
      if (const auto v = mosaic::read_value(text, "value", q, &why);
          v && !(*v >= q.lo && *v <= q.hi))
        std::abort();
  } else if (kind == 1) {
    static std::vector<std::int32_t> index(240 * 360);
    std::fill(index.begin(), index.end(), entry);
    charts::UcacQuery q;
    q.index = index;
    q.catdir = dir;
    q.obs_epoch = 2010;
    for (const auto& f : frames) {
      for (int z = int(1 + 2 * (90 + f.dn_d)); z <= int(0.9999 + 2 * (90 + f.up_d)) && z <= 360;
           ++z)
        put(astro::zone_file_name(dir, z), data, size);
      charts::StarList s(64, true);
      charts::read_ucac(f, q, s);
      if (s.n < 0 || s.n > 64) std::abort();
    }
  } else if (kind == 2) {
    static std::vector<std::int32_t> index(nuv::index_zones * nuv::index_bins);
    std::fill(index.begin(), index.end(), entry);
    for (const auto& f : frames) {
      for (int z = std::max(int((f.dn_d + 25.25) * 4), 0); z < int((f.up_d + 25.25) * 4 + 0.9999);
           ++z)
        put(nuv::zone_file_name(dir, z), data, size);
      charts::StarList s(64, false);
      nuv::read_uband(f, 40, 2010, index, dir, s);
      if (s.n < 0 || s.n > 63) std::abort();
      nuv::sortd4(s.aa.data(), s.dd.data(), s.ee.data(), s.mx.data(), s.my.data(), s.n);
    }
  } else {
    put(dir + "/picks.coo", data, size);
    static auto page = std::make_unique<charts::Page>();
    charts::begin_page(*page);
    charts::PageText t;
    t.lab = std::string(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 69));
    t.igif = 1;
    t.coo = dir + "/picks.coo";
    charts::finish_page(*page, t);
  }
  return 0;
}
