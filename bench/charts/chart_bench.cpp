// Chart passes (window, zone reading, grey map) at the default 30' field and
// the widest field of a generated sky, for the star chart (240') and the
// u-band chart (120'): time per pass against a floor of reading the same
// bytes, and the bytes read against the window's records.
#include <astro/zonefile.h>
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

#include "nuvmap.h"
#include "synth.h"
#include "timing.h"

namespace fs = std::filesystem;

namespace {

// The read statistics of one chart pass and the number of objects it drew; main keeps the last
// pass of each run for its report and sizes that run's floor read from its bytes_read.
struct Pass {
  charts::ReadStats stats;
  int n = 0;
};

// A chart frame on the generated sky's centre, 5.5 h and +30, with a field w arcminutes high;
// chart_window fills in the window the readers then use, so it must run before any reading.
charts::ChartFrame frame(double w) {
  charts::ChartFrame f;
  f.rc = 5.5;
  f.dc = 30;
  f.w_de = w;
  charts::chart_window(f);
  return f;
}

// Reads the window's catalogue stars into s, clears the map to 3 and draws each star; a failed
// read ends the program with 1 rather than timing a pass that did no work. The sign of ee picks -1
// or 1 and its size, in thousandths, gives the value before w: ee = -2500 gives 1 and 2.5.
Pass ucac_pass(double w, const charts::UcacQuery& q, charts::StarList& s, charts::GreyMap& map) {
  charts::ChartFrame f = frame(w);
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

// The u-band pass in the same shape: a negative ee draws as 's', any other as 'g', with |ee| /
// 1000 - 1.8, so ee = 3500 gives 'g' and 1.7.
Pass uband_pass(double w, std::span<const std::int32_t> index, const std::string& dir,
                charts::StarList& s, charts::GreyMap& map) {
  charts::ChartFrame f = frame(w);
  Pass p;
  if (!nuv::read_uband(f, 22.5, 2000, index, dir, s, &p.stats)) std::exit(1);
  map.fill(3);
  charts::MagRange range;
  const int b = charts::kernel_margin(w);
  for (int i = 0; i < s.n; ++i)
    nuv::g89(map, range, s.mx[i], s.my[i], b, s.ee[i] < 0 ? 's' : 'g',
             std::abs(static_cast<int>(s.ee[i])) / 1000.0 - 1.8, w);
  p.n = s.n;
  return p;
}

// Printed on standard error, since main throws standard output away. A bytes-to-window ratio of
// 1.00 would mean only the window's records were read.
void report(const char* what, double w, double per_pass, double floor_s, const Pass& p) {
  const charts::ReadStats& st = p.stats;
  std::fprintf(stderr,
               "%s chart pass %3.0f': %8.3f ms (%d objects), %.1fx the floor of reading its %llu "
               "bytes; bytes read / window records: %.2f (RA range of the zones read: %.2f)\n",
               what, w, per_pass * 1e3, p.n, per_pass / floor_s,
               static_cast<unsigned long long>(st.bytes_read),
               static_cast<double>(st.bytes_read) / st.bytes_in_window,
               static_cast<double>(st.bytes_read) / st.bytes_in_ra);
}

// The floor: the same number of bytes read from the zone files in one go each.
double read_floor(const std::vector<std::string>& files, std::uint64_t bytes) {
  // The buffer is made before the clock starts, so only opening and reading count. Each file is
  // read from its start in one call for what is still missing, and files that cannot be opened are
  // passed over.
  std::vector<char> buf(bytes);
  auto t0 = std::chrono::steady_clock::now();
  std::uint64_t got = 0;
  for (std::size_t z = 0; got < bytes && z < files.size(); ++z) {
    int fd = ::open(files[z].c_str(), O_RDONLY);
    if (fd < 0) continue;
    ssize_t r = ::read(fd, buf.data() + got, bytes - got);
    if (r > 0) got += static_cast<std::uint64_t>(r);
    ::close(fd);
  }
  return bench::since(t0);
}

}  // namespace

int main(int argc, char** argv) {
  int reps = argc > 1 ? std::atoi(argv[1]) : 20;
  char tmpl[] = "/tmp/chartbench.XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  std::string err;
  if (!synth::write_catalog(dir, {{5.5, 30, 3.0}}, 1, false, err) ||
      !synth::write_uband(dir, {{5.5, 30, 2.0}}, 1, 20000, err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  std::vector<std::int32_t> index(240 * 360), uindex(nuv::index_zones * nuv::index_bins);
  using astro::IndexRead, astro::ShortIndex;
  if (astro::read_index(dir + "/starmapindex2.unf", index, ShortIndex::refuse) != IndexRead::ok ||
      astro::read_index(dir + "/Uband_rx.225", uindex, ShortIndex::refuse) != IndexRead::ok)
    return 1;
  // The floor reads the u-band zones 220..259 or the catalogue zones 230..249, in that order.
  std::vector<std::string> ufiles, zfiles;
  for (int z = 220; z < 260; ++z) ufiles.push_back(nuv::zone_file_name(dir, z));
  for (int z = 230; z < 250; ++z) zfiles.push_back(dir + "/u" + std::to_string(z));
  charts::UcacQuery q;
  q.index = index;
  q.catdir = dir;
  charts::StarList s(charts::ucac_capacity, true), us(nuv::capacity, false);
  charts::GreyMap map;

  // the per-zone lines of the reading go nowhere; the results go to standard error
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  struct Run {
    const char* what;
    double w;
    bool uband;
  } runs[] = {
      {"UCAC3 ", 30, false}, {"UCAC3 ", 240, false}, {"u-band", 30, true}, {"u-band", 120, true}};
  // Each figure is the fastest of reps passes and, separately, of reps floor reads, each floor
  // sized by the pass just made.
  for (const Run& r : runs) {
    double per_pass = 1e30, floor_s = 1e30;
    Pass last;
    for (int k = 0; k < reps; ++k) {
      auto t0 = std::chrono::steady_clock::now();
      last = r.uband ? uband_pass(r.w, uindex, dir, us, map) : ucac_pass(r.w, q, s, map);
      per_pass = std::min(per_pass, bench::since(t0));
      floor_s = std::min(floor_s, read_floor(r.uband ? ufiles : zfiles, last.stats.bytes_read));
    }
    report(r.what, r.w, per_pass, floor_s, last);
  }
  // The scratch folder and everything written into it go once all runs are reported.
  fs::remove_all(dir);
  return 0;
}
