#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pointcal.h"

extern char** environ;

namespace pcal {

bool run(const std::vector<std::string>& argv) {
  std::vector<char*> av;
  for (const auto& a : argv) av.push_back(const_cast<char*>(a.c_str()));
  av.push_back(nullptr);
  // The child shares our standard output: keep our lines before its own.
  std::fflush(stdout);
  pid_t pid;
  int e = posix_spawnp(&pid, av[0], nullptr, nullptr, av.data(), environ);
  if (e != 0) {
    std::fprintf(stderr, "pointcal: cannot start %s: %s\n", av[0], std::strerror(e));
    return false;
  }
  int status;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return true;
}

}  // namespace pcal
