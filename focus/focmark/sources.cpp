// Source list: srcxtr leaves "test.cat" for the frame.
#include <mosaic/files.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "focmark.h"

namespace focmark {

void read_sources(Focmark& s, std::FILE* f) {
  char a[80];
  for (int i = 0; i < 3; ++i)
    if (!std::fgets(a, sizeof a, f)) return;
  s.n = 0;
  while (s.n < kMaxSources && std::fgets(a, sizeof a, f)) {
    // A line without three numbers leaves its slot at x = 0, outside every window.
    float m = 0, x = 0, y = 0;
    std::sscanf(a, "%f %f %f", &m, &x, &y);
    s.x1[s.n] = m;
    s.x2[s.n] = x;
    s.x3[s.n] = y;
    ++s.n;
  }
}

bool sources(Focmark& s) {
  // A list left by an earlier run must never pass for this frame's.
  if (std::remove("test.cat") != 0 && errno != ENOENT) {
    std::fprintf(stderr, "focmark: cannot remove the old test.cat: %s\n", std::strerror(errno));
    return false;
  }
  // Its status is not looked at: the list it leaves is what counts.
  mosaic::spawn_wait({"srcxtr", s.f2}, "focmark");
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen("test.cat", "r"), std::fclose);
  // A folder opens for reading too, and would read as a list without sources.
  struct stat st;
  if (f && fstat(fileno(f.get()), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fprintf(stderr,
                 "focmark: test.cat is a folder, not a source list; no mark list written\n");
    return false;
  }
  if (!f) {
    std::fprintf(stderr, "focmark: srcxtr left no test.cat for %s; no mark list written\n",
                 s.f2.c_str());
    return false;
  }
  read_sources(s, f.get());
  return true;
}

}  // namespace focmark
