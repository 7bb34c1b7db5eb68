// Whole-frame byte reversal and sky histogram against memcpy of the same bytes,
// measured in the same run; prints each as a ratio to its memcpy floor.
#include <benchmark/benchmark.h>
#include <pgc/pgc.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kCols = 4096, kRows = 4032;
// 66,060,288 bytes for the float frame, half that for the 16-bit one.
constexpr std::size_t kFloatBytes = std::size_t{kCols} * kRows * 4;  // a reduced CCD image
constexpr std::size_t kShortBytes = std::size_t{kCols} * kRows * 2;

std::vector<char>& frame() {
  // Built once, on the first call. The loop writes kFloatBytes / 2 shorts, so the whole buffer
  // holds 16-bit values about 1000, deviation 20, and the 16-bit benchmarks read its first
  // kShortBytes.
  static std::vector<char> f = [] {
    std::vector<char> v(kFloatBytes);
    std::mt19937 rng(1);
    std::normal_distribution<float> sky(1000.0f, 20.0f);
    auto* s = reinterpret_cast<short*>(v.data());  // first half doubles as the 16-bit frame
    for (std::size_t i = 0; i < kFloatBytes / 2; ++i) s[i] = static_cast<short>(sky(rng));
    return v;
  }();
  return f;
}

std::vector<char>& target() {
  // The copy target, filled with 1 so its pages are in memory before any timed copy.
  static std::vector<char> t(kFloatBytes, 1);
  return t;
}

void BM_memcpy_float_frame(benchmark::State& st) {
  for (auto _ : st) {
    std::memcpy(target().data(), frame().data(), kFloatBytes);
    // ClobberMemory keeps the copy from being dropped as unused; the bytes counted per iteration
    // give the throughput column.
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kFloatBytes);
}
void BM_memcpy_short_frame(benchmark::State& st) {
  for (auto _ : st) {
    std::memcpy(target().data(), frame().data(), kShortBytes);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kShortBytes);
}
void BM_swap4_float_frame(benchmark::State& st) {
  for (auto _ : st) {
    // Reverses in place, so each iteration works on the previous one's output and no second buffer
    // is needed.
    pgc::swap4(frame().data(), static_cast<int>(kFloatBytes));
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kFloatBytes);
}
void BM_swap2_short_frame(benchmark::State& st) {
  for (auto _ : st) {
    pgc::swap2(frame().data(), static_cast<int>(kShortBytes));
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kShortBytes);
}
// Its own sky samples: the swap benchmarks leave the shared frame reversed.
const std::vector<short>& sky_frame() {
  static std::vector<short> s = [] {
    std::vector<short> v(std::size_t{kCols} * kRows);
    std::mt19937 rng(2);
    std::normal_distribution<float> sky(1000.0f, 20.0f);
    for (auto& x : v) x = static_cast<short>(sky(rng));
    return v;
  }();
  return s;
}

void BM_white_black_short_frame(benchmark::State& st) {
  const short* map = sky_frame().data();
  float peak = 0, sigm = 0;
  for (auto _ : st) {
    // The whole 16-bit frame as kCols columns by kRows rows; peak and sigm of the last call are
    // shown as counters.
    pgc::white_black(map, kCols, kRows, &peak, &sigm);
    benchmark::DoNotOptimize(peak);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kShortBytes);
  st.counters["peak"] = peak;
  st.counters["sigm"] = sigm;
}

// At least a second of measuring for each, reported in milliseconds.
BENCHMARK(BM_memcpy_float_frame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_swap4_float_frame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_memcpy_short_frame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_swap2_short_frame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_white_black_short_frame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps each run's time per iteration so the ratios can be printed at the end.
class Collect : public benchmark::ConsoleReporter {
 public:
  // Real time per iteration, keyed by function name; only iteration runs count, so aggregates
  // never overwrite a run's figure.
  std::map<std::string, double> ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        ns[r.run_name.function_name] = r.real_accumulated_time / static_cast<double>(r.iterations);
    // Passed on so the usual table is still printed.
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  frame();  // build the inputs outside the timed loops
  target();
  sky_frame();
  Collect rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  // Prints nothing when either run is absent, as when a filter left it out, or when the floor time
  // is not positive.
  auto ratio = [&](const char* what, const char* floor) {
    const auto w = rep.ns.find(what), f = rep.ns.find(floor);
    if (w == rep.ns.end() || f == rep.ns.end() || f->second <= 0) return;
    std::printf("%-28s %6.2f x %s\n", what, w->second / f->second, floor);
  };
  // Printed after all runs, from the times Collect kept.
  std::printf("\nRatio to memcpy of the same bytes (4096 x 4032 frame):\n");
  ratio("BM_swap4_float_frame", "BM_memcpy_float_frame");
  ratio("BM_swap2_short_frame", "BM_memcpy_short_frame");
  ratio("BM_white_black_short_frame", "BM_memcpy_short_frame");
  benchmark::Shutdown();
  return 0;
}
