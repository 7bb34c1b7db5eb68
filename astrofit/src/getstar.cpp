// CCD star list: the source extractor's "test.cat" for the frame.
#include <sys/stat.h>
#include <unistd.h>

#include <mosaic/files.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "astrofit/astrofit.h"

namespace astrofit {

// Source lines of "test.cat": comments skipped, any line length, a last line
// without a line end included.
std::vector<Source> parse_sources(std::istream& in) {
  std::vector<Source> out;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '#') continue;
    Source s;
    if (std::sscanf(line.c_str(), "%lf %lf %lf", &s.v, &s.x, &s.y) == 3) out.push_back(s);
  }
  return out;
}

void getstar(Astrofit& s, int& count) {
  // Runs in one folder share the configuration copies and "test.cat": one at
  // a time from the copies to the end of the list's reading, so that no run
  // takes another frame's sources.
  mosaic::FileLock lock("test.cat.lock");
  if (!lock.ok())
    throw Finish{"astrofit: cannot lock test.cat.lock in the working directory: " +
                     std::string(std::strerror(errno)) + "; file left untouched\n",
                 1};
  static const char* files[] = {"default.sex", "default.conv", "default.param"};
  bool copy = true;
  if (!s.build.copy_config) {
    // Looked at, not opened: a FIFO under the name would hold the run.
    if (access("default.sex", R_OK) == 0) copy = false;
  }
  if (copy)
    for (const char* name : files)
      if (!mosaic::copy_file(s.confdir + "/" + name, name))
        throw Finish{"astrofit: cannot copy " + s.confdir + "/" + name +
                         " into the working directory; file left untouched\n",
                     1};

  // A previous frame's list must never pass for this one's.
  struct stat st;
  if (stat("test.cat", &st) == 0 && S_ISDIR(st.st_mode))
    throw Finish{
        "astrofit: test.cat is a folder, where the source extractor writes its list; "
        "file left untouched\n",
        1};
  if (std::remove("test.cat") != 0 && errno != ENOENT)
    throw Finish{"astrofit: cannot remove the old test.cat; file left untouched\n", 1};
  mosaic::spawn_wait({"sex", s.f1}, "astrofit");
  if (stat("test.cat", &st) == 0 && S_ISDIR(st.st_mode))
    throw Finish{"astrofit: the source extractor left a folder test.cat for " + s.f1 +
                     "; file left untouched\n",
                 1};
  std::ifstream in("test.cat", std::ios::binary);
  if (!in)
    throw Finish{
        "astrofit: the source extractor left no test.cat for " + s.f1 + "; file left untouched\n",
        1};
  std::vector<Source> src = parse_sources(in);
  if (src.empty())
    throw Finish{"astrofit: test.cat holds no source line (magnitude, x, y) for " + s.f1 +
                     "; file left untouched\n",
                 1};
  take_sources(s, src);
  count = s.nstar;
}

void take_sources(Astrofit& s, const std::vector<Source>& src) {
  double lim = 16.0;
  double e = s.n > 3999 ? 120 : 60;
  std::vector<Source> kept;
  for (int p = 1;; ++p) {
    kept.clear();
    bool full = false;
    for (const Source& q : src) {
      if (q.v <= lim && e <= q.x && q.x <= s.n - e && e <= q.y && q.y <= s.n - e) {
        kept.push_back(q);
        if ((int)kept.size() == MAXSTAR) {
          full = true;
          break;
        }
      }
    }
    if (full && p < 3) {
      lim -= 1;
      continue;
    }
    if (!full && kept.size() <= 49 && p == 1) {
      lim += 2;
      continue;
    }
    break;
  }

  int m = (int)kept.size();
  // Brightest first, equal magnitudes in the exchange order the search expects.
  std::vector<double> mag(m);
  for (int i = 0; i < m; ++i) mag[i] = kept[i].v;
  const std::vector<int> order = astro::exchange_order(mag);

  s.starx.assign(MAXSTAR, 0);
  s.stary.assign(MAXSTAR, 0);
  s.starv.assign(MAXSTAR, 0);
  for (int i = 0; i < m; ++i) {
    const Source& q = kept[order[i]];
    double x = q.x, y = q.y;
    if (s.iturn <= 5) {
      x = s.n - x + 1;
      y = s.n - y + 1;
    }
    s.starx[i] = x;
    s.stary[i] = y;
    s.starv[i] = q.v;
  }
  s.nstar = m;
}

}  // namespace astrofit
