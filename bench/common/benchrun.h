// What the whole-program benchmarks share: wall and processor clocks, a program
// run with its standard output thrown away, and a scratch folder with a sky.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "synth.h"
#include "timing.h"

extern char** environ;

namespace bench {

// Processor time (user + system) used so far by this process or by its waited-for children.
inline double cpu(int who) {
  rusage u;
  getrusage(who, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Runs the program (a path) with these arguments and waits; true when it ended with status 0.
inline bool run(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> a = args;
  std::vector<char*> av;
  for (auto& s : a) av.push_back(s.data());
  av.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, av[0], &fa, nullptr, av.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  int st = 0;
  return waitpid(pid, &st, 0) == pid && WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

// A fresh folder /tmp/PREFIX.XXXXXX holding a synthetic catalogue about (5.5 h, +30);
// empty (after a message) when it cannot be made.
inline std::string scratch_sky(const std::string& prefix) {
  std::string tmpl = "/tmp/" + prefix + ".XXXXXX";
  if (!mkdtemp(tmpl.data())) return "";
  std::string err;
  if (!synth::write_catalog(tmpl, {{5.5, 30, 1.5}}, 1, false, err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return "";
  }
  return tmpl;
}

}  // namespace bench
