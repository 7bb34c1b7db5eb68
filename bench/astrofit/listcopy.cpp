// The benchmark's stand-in for the source extractor, put first on PATH as
// "sex": it copies the list the real extractor wrote for the frame
// ("extractor.cat", saved by the benchmark) to "test.cat", so that a timed run
// of astrofit holds its own work and next to nothing of the extractor's.
#include <fstream>

int main() {
  std::ifstream in("extractor.cat", std::ios::binary);
  std::ofstream out("test.cat", std::ios::binary | std::ios::trunc);
  if (!in || !out) return 1;
  out << in.rdbuf();
  return out.good() ? 0 : 1;
}
