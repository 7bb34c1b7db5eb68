// Time to generate a full raw mosaic frame, as a ratio to only writing the same number of bytes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "synth.h"
#include "timing.h"
#include "util.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  // mkdtemp swaps the XXXXXX for a unique suffix and creates the folder, so tmpl then holds its
  // name.
  char tmpl[] = "/tmp/synthbench.XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  fs::path dir = tmpl;
  int reps = argc > 1 ? std::atoi(argv[1]) : 3;
  std::string err;
  // Its first two values match the --ra 5.5 and --dec 30 that the raw frame asks for below.
  if (!synth::write_catalog(dir.string(), {{5.5, 30, 1.5}}, 1, false, err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  // Best of reps runs: 1e30 is beaten by the first run, and with reps 0 or less both stay 1e30.
  double floor_s = 1e30, raw_s = 1e30;
  // One 8 MiB block (1 << 23 bytes), so the final piece of RAW_BYTES_108 is the only short write.
  std::vector<char> block(1 << 23, 1);
  for (int r = 0; r < reps; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    {
      synth::AtomicFile f((dir / "floor.fits").string());
      for (size_t left = synth::RAW_BYTES_108; left > 0;) {
        size_t n = std::min(left, block.size());
        f.write(block.data(), n);
        left -= n;
      }
      // The commit falls inside the timed block, so the floor includes finishing the file.
      if (!f.commit(err)) return 1;
    }
    floor_s = std::min(floor_s, bench::since(t0));
    std::string cat = dir.string(), out = (dir / "d5534.0045.fits").string();
    std::vector<std::string> args = {"synthsky", "raw",  "--catalog", cat,     "--out",
                                     out,        "--ra", "5.5",       "--dec", "30",
                                     "--err-ra", "10",   "--err-dec", "-20"};
    std::vector<char*> av;
    for (auto& a : args) av.push_back(a.data());
    // The clock restarts here, so building args is not counted against generation.
    t0 = std::chrono::steady_clock::now();
    if (synth::run_frame("raw", int(av.size()), av.data()) != 0) return 1;
    raw_s = std::min(raw_s, bench::since(t0));
  }
  std::printf("raw frame (133.5 MB): %.2f s; floor (writing the same bytes): %.2f s; ratio %.1f\n",
              raw_s, floor_s, raw_s / floor_s);
  fs::remove_all(dir);
  return 0;
}
