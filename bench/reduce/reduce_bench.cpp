// ccdsplit on a full raw frame, ovred on its four CCD files and ovbias on one with its bias
// frame, as a ratio to only reading and writing the same bytes (the raw frame in, four CCD files
// out; four CCD files in, four reduced files out; the CCD file and the bias frame in, the reduced
// file's bytes out), all measured in this run on hot files; the best of several runs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "benchrun.h"
#include "synth.h"

namespace fs = std::filesystem;

using bench::cpu;
using bench::run;
using bench::since;

namespace {

// Reads the inputs in turn and writes each output's size in bytes from them
// (going back to the first input when the last runs out), 1 MiB at a time, as
// a plain copy would; with read_all the inputs are then read to their end.
bool copy_bytes(const std::vector<std::string>& ins,
                const std::vector<std::pair<std::string, size_t>>& outs, std::vector<char>& buf,
                bool read_all = false) {
  size_t i = 0;
  int fd = open(ins[0].c_str(), O_RDONLY);
  if (fd < 0) return false;
  // The next input, or the first again after the last; false when none opens.
  auto next = [&](bool wrap) {
    close(fd);
    if (++i == ins.size()) {
      if (!wrap) return false;
      i = 0;
    }
    fd = open(ins[i].c_str(), O_RDONLY);
    return fd >= 0;
  };
  for (const auto& [name, size] : outs) {
    int o = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (o < 0) return false;
    for (size_t left = size; left > 0;) {
      ssize_t got = read(fd, buf.data(), std::min(left, buf.size()));
      if (got == 0) {
        if (!next(true)) return false;
        continue;
      }
      if (got < 0 || write(o, buf.data(), size_t(got)) != got) return false;
      left -= size_t(got);
    }
    if (close(o) != 0) return false;
  }
  while (read_all) {
    ssize_t got = read(fd, buf.data(), buf.size());
    if (got < 0) return false;
    if (got == 0 && !next(false)) return true;
  }
  close(fd);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int reps = argc > 1 ? std::atoi(argv[1]) : 5;
  const std::string tmpl = bench::scratch_sky("reducebench");
  if (tmpl.empty()) return 1;
  fs::path dir = tmpl;
  std::string raw = (dir / "d5534.0045.fits").string(), cat = dir.string();
  {
    std::vector<std::string> args = {"synthsky", "raw",  "--catalog", cat,     "--out",
                                     raw,        "--ra", "5.5",       "--dec", "30"};
    std::vector<char*> av;
    for (auto& a : args) av.push_back(a.data());
    if (synth::run_frame("raw", int(av.size()), av.data()) != 0) return 1;
  }
  if (chdir(tmpl.c_str()) != 0) return 1;
  // ovbias's bias frame, and a CCD file whose overscan sends every gate to the row-sky method.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"synthsky", "bias", "--out", "ebias.fit"},
        {"synthsky", "overscan", "--out", "d5534.0046_2.fit", "--ccd", "2", "--marks", "4444"}}) {
    std::vector<char*> av;
    for (auto& a : args) av.push_back(a.data());
    if (synth::run_overscan(args[1], int(av.size()), av.data()) != 0) return 1;
  }
  const std::string bin = BIN_DIR;
  const size_t ccd_bytes = 108 * 80 + size_t(4096) * 4072 * 2;
  const size_t red_bytes = 72 * 80 + size_t(4032) * 4096 * 4;

  std::vector<char> buf(size_t(1) << 20);
  double split_s = 1e30, red_s = 1e30, fsplit_s = 1e30, fred_s = 1e30;
  double split_c = 1e30, red_c = 1e30, fsplit_c = 1e30, fred_c = 1e30;
  double bias_s = 1e30, bias4_s = 1e30, fbias_s = 1e30, bias_c = 1e30, fbias_c = 1e30;
  for (int r = 0; r < reps; ++r) {
    double c0 = cpu(RUSAGE_CHILDREN);
    auto t0 = std::chrono::steady_clock::now();
    if (!run({bin + "/ccdsplit", "d5534.0045.fits"})) return 1;
    split_s = std::min(split_s, since(t0));
    split_c = std::min(split_c, cpu(RUSAGE_CHILDREN) - c0);
    c0 = cpu(RUSAGE_CHILDREN);
    t0 = std::chrono::steady_clock::now();
    for (int k = 1; k <= 4; ++k)
      if (!run({bin + "/ovred", "d5534.0045_" + std::to_string(k) + ".fit"})) return 1;
    red_s = std::min(red_s, since(t0));
    red_c = std::min(red_c, cpu(RUSAGE_CHILDREN) - c0);

    c0 = cpu(RUSAGE_SELF);
    t0 = std::chrono::steady_clock::now();
    std::vector<std::pair<std::string, size_t>> outs;
    for (int k = 1; k <= 4; ++k)
      outs.push_back({"f5534.0045_" + std::to_string(k) + ".fit", ccd_bytes});
    if (!copy_bytes({"d5534.0045.fits"}, outs, buf)) return 1;
    fsplit_s = std::min(fsplit_s, since(t0));
    fsplit_c = std::min(fsplit_c, cpu(RUSAGE_SELF) - c0);
    c0 = cpu(RUSAGE_SELF);
    t0 = std::chrono::steady_clock::now();
    for (int k = 1; k <= 4; ++k)
      if (!copy_bytes({"d5534.0045_" + std::to_string(k) + ".fit"},
                      {{"g5534.0045_" + std::to_string(k) + ".fit", red_bytes}}, buf))
        return 1;
    fred_s = std::min(fred_s, since(t0));
    fred_c = std::min(fred_c, cpu(RUSAGE_SELF) - c0);

    c0 = cpu(RUSAGE_CHILDREN);
    t0 = std::chrono::steady_clock::now();
    if (!run({bin + "/ovbias", "d5534.0045_2.fit", "ebias.fit"})) return 1;
    bias_s = std::min(bias_s, since(t0));
    bias_c = std::min(bias_c, cpu(RUSAGE_CHILDREN) - c0);
    t0 = std::chrono::steady_clock::now();
    if (!run({bin + "/ovbias", "d5534.0046_2.fit", "ebias.fit"})) return 1;
    bias4_s = std::min(bias4_s, since(t0));
    c0 = cpu(RUSAGE_SELF);
    t0 = std::chrono::steady_clock::now();
    if (!copy_bytes({"d5534.0045_2.fit", "ebias.fit"}, {{"h5534.0045_2.fit", red_bytes}}, buf,
                    true))
      return 1;
    fbias_s = std::min(fbias_s, since(t0));
    fbias_c = std::min(fbias_c, cpu(RUSAGE_SELF) - c0);
  }
  std::printf("ccdsplit: %.3f s, floor %.3f s, ratio %.2f\n", split_s, fsplit_s,
              split_s / fsplit_s);
  std::printf("ovred x4: %.3f s, floor %.3f s, ratio %.2f\n", red_s, fred_s, red_s / fred_s);
  std::printf(
      "ccdsplit + ovred x4: %.3f s, floor (reading and writing the same bytes) %.3f s, ratio "
      "%.2f\n",
      split_s + red_s, fsplit_s + fred_s, (split_s + red_s) / (fsplit_s + fred_s));
  std::printf(
      "processor time: ccdsplit %.3f s (floor %.3f), ovred x4 %.3f s (floor %.3f), ratio %.2f\n",
      split_c, fsplit_c, red_c, fred_c, (split_c + red_c) / (fsplit_c + fred_c));
  std::printf(
      "ovbias: %.3f s, floor (reading the CCD file and the bias frame, writing the output's "
      "bytes) %.3f s, ratio %.2f\n",
      bias_s, fbias_s, bias_s / fbias_s);
  std::printf("ovbias, every gate by the row-sky method: %.3f s, ratio %.2f\n", bias4_s,
              bias4_s / fbias_s);
  std::printf("processor time: ovbias %.3f s (floor %.3f), ratio %.2f\n", bias_c, fbias_c,
              bias_c / fbias_c);
  if (chdir("/") != 0) return 1;
  fs::remove_all(dir);
  return 0;
}
