// Clocks of the benchmarks: wall time since a moment, of one call, and the best
// of several calls (the least disturbed by the machine's other work).
#pragma once

#include <algorithm>
#include <chrono>

namespace bench {

// Seconds of wall time since t0.
inline double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Seconds of wall time that one call of f takes.
template <class F>
double seconds(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return since(t0);
}

// Milliseconds of the fastest of `runs` calls of f.
template <class F>
double best_ms(F&& f, int runs) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) best = std::min(best, 1e3 * seconds(f));
  return best;
}

}  // namespace bench
