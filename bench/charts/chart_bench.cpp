// Chart passes (window, zone reading, grey map) at the default 30' field and
// the widest 240' field of a generated sky: time per pass against a floor of
// reading the same bytes, and the bytes read against the window's records.
#include <charts/chart.h>
#include <charts/kernels.h>
#include <charts/ucac.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "synth.h"

namespace fs = std::filesystem;

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Pass {
  charts::ReadStats stats;
  int n = 0;
};

Pass chart_pass(double w, const charts::UcacQuery& q, charts::StarList& s, charts::GreyMap& map) {
  charts::ChartFrame f;
  f.rc = 5.5;
  f.dc = 30;
  f.w_de = w;
  charts::chart_window(f);
  Pass p;
  if (!charts::read_ucac(f, q, s, &p.stats)) std::exit(1);
  map.fill(3);
  charts::MagRange range;
  const int b = charts::kernel_margin(w);
  for (int i = 0; i < s.n; ++i)
    charts::g89(map, range, s.ee[i] >= 0 ? -1 : 1, s.mx[i], s.my[i], b,
                0.001 * std::abs(static_cast<int>(s.ee[i])), w);
  p.n = s.n;
  return p;
}

// The floor: the same number of bytes read from the zone files in one go each.
double read_floor(const std::string& dir, std::uint64_t bytes) {
  std::vector<char> buf(bytes);
  auto t0 = std::chrono::steady_clock::now();
  std::uint64_t got = 0;
  for (int z = 240; got < bytes && z <= 360; ++z) {
    int fd = ::open((dir + "/u" + std::to_string(z)).c_str(), O_RDONLY);
    if (fd < 0) continue;
    ssize_t r = ::read(fd, buf.data() + got, bytes - got);
    if (r > 0) got += static_cast<std::uint64_t>(r);
    ::close(fd);
  }
  return seconds_since(t0);
}

}  // namespace

int main(int argc, char** argv) {
  int reps = argc > 1 ? std::atoi(argv[1]) : 20;
  char tmpl[] = "/tmp/chartbench.XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  std::string err;
  if (!synth::write_catalog(dir, {{5.5, 30, 3.0}}, 1, false, err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  std::vector<std::int32_t> index(240 * 360);
  if (!charts::read_index(dir + "/starmapindex2.unf", index)) return 1;
  charts::UcacQuery q;
  q.index = index;
  q.catdir = dir;
  charts::StarList s(charts::ucac_capacity, true);
  charts::GreyMap map;

  // the per-zone lines of the reading go nowhere; the results go to standard error
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  double per_pass[2], floor_s[2];
  Pass last[2];
  const double fields[2] = {30, 240};
  for (int k = 0; k < 2; ++k) {
    per_pass[k] = floor_s[k] = 1e30;
    for (int r = 0; r < reps; ++r) {
      auto t0 = std::chrono::steady_clock::now();
      last[k] = chart_pass(fields[k], q, s, map);
      per_pass[k] = std::min(per_pass[k], seconds_since(t0));
      floor_s[k] = std::min(floor_s[k], read_floor(dir, last[k].stats.bytes_read));
    }
  }
  for (int k = 0; k < 2; ++k) {
    const charts::ReadStats& st = last[k].stats;
    std::fprintf(
        stderr,
        "chart pass %3.0f': %8.3f ms (%d stars), %.1fx the floor of reading its %llu bytes;"
        " bytes read / window records: %.2f (RA range of the zones read: %.2f)\n",
        fields[k], per_pass[k] * 1e3, last[k].n, per_pass[k] / floor_s[k],
        static_cast<unsigned long long>(st.bytes_read),
        static_cast<double>(st.bytes_read) / st.bytes_in_window,
        static_cast<double>(st.bytes_read) / st.bytes_in_ra);
  }
  fs::remove_all(dir);
  return 0;
}
