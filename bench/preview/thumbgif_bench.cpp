// thumbgif on a full reduced CCD file (4096 x 4032 floats, levelled, shrunk by 8)
// as a ratio to only reading the file's bytes, both measured in this run on a
// hot file; the best of several runs. The floor is a program that starts and
// reads the bytes (this one, with --read FILE), since thumbgif starts as a
// program too; reading them inside this process is printed beside it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "benchrun.h"
#include "synth.h"

namespace fs = std::filesystem;

using bench::cpu;
using bench::run;
using bench::since;

namespace {

// Reads the whole file, 1 MiB at a time, as the floor of any program that needs its bytes.
bool read_bytes(const std::string& name, std::vector<char>& buf) {
  int fd = open(name.c_str(), O_RDONLY);
  if (fd < 0) return false;
  ssize_t got;
  while ((got = read(fd, buf.data(), buf.size())) > 0) {
  }
  close(fd);
  return got == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--read") {
    std::vector<char> buf(size_t(1) << 20);
    return read_bytes(argv[2], buf) ? 0 : 1;
  }
  int reps = argc > 1 ? std::atoi(argv[1]) : 7;
  const std::string tmpl = bench::scratch_sky("thumbbench");
  if (tmpl.empty()) return 1;
  fs::path dir = tmpl;
  const std::string name = (dir / "e5534.0045_2.fit").string();
  {
    std::vector<std::string> args = {"synthsky", "reduced", "--catalog", dir.string(),
                                     "--out",    name,      "--ra",      "5.5",
                                     "--dec",    "30",      "--ccd",     "2"};
    std::vector<char*> av;
    for (auto& a : args) av.push_back(a.data());
    if (synth::run_frame("reduced", int(av.size()), av.data()) != 0) return 1;
  }
  if (chdir(tmpl.c_str()) != 0) return 1;
  const std::string thumbgif = std::string(BIN_DIR) + "/thumbgif";
  std::vector<char> buf(size_t(1) << 20);
  const std::string self = fs::canonical("/proc/self/exe").string();
  double t_s = 1e30, t_c = 1e30, f_s = 1e30, f_c = 1e30, p_s = 1e30, p_c = 1e30;
  for (int r = 0; r < reps; ++r) {
    double c0 = cpu(RUSAGE_CHILDREN);
    auto t0 = std::chrono::steady_clock::now();
    if (!run({thumbgif, "e5534.0045_2.fit"})) return 1;
    t_s = std::min(t_s, since(t0));
    t_c = std::min(t_c, cpu(RUSAGE_CHILDREN) - c0);
    c0 = cpu(RUSAGE_CHILDREN);
    t0 = std::chrono::steady_clock::now();
    if (!run({self, "--read", "e5534.0045_2.fit"})) return 1;
    p_s = std::min(p_s, since(t0));
    p_c = std::min(p_c, cpu(RUSAGE_CHILDREN) - c0);
    c0 = cpu(RUSAGE_SELF);
    t0 = std::chrono::steady_clock::now();
    if (!read_bytes("e5534.0045_2.fit", buf)) return 1;
    f_s = std::min(f_s, since(t0));
    f_c = std::min(f_c, cpu(RUSAGE_SELF) - c0);
  }
  std::printf(
      "thumbgif on a reduced CCD file: %.4f s, floor (a program that reads its bytes) %.4f s, "
      "ratio %.2f\n",
      t_s, p_s, t_s / p_s);
  std::printf("processor time: thumbgif %.4f s, floor %.4f s, ratio %.2f\n", t_c, p_c, t_c / p_c);
  std::printf("reading the bytes inside this process: %.4f s (processor %.4f s), ratio %.2f\n", f_s,
              f_c, t_s / f_s);
  if (chdir("/") != 0) return 1;
  fs::remove_all(dir);
  return 0;
}
