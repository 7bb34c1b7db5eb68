// CCD star list: the source extractor's list for the frame.
#include <unistd.h>

#include <mosaic/files.h>
#include <mosaic/guard.h>
#include <mosaic/sources.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "astrofit/astrofit.h"

namespace astrofit {

void getstar(const Astrofit& s, CcdStars& ccd, int& count) {
  const std::string list = mosaic::kSourceList;
  // Runs in one folder share the configuration copies and the list: one at a
  // time from the copies to the end of the list's reading, so that no run
  // takes another frame's sources.
  mosaic::SourceListLock lock;
  if (!lock.ok()) {
    const std::string why = std::strerror(errno);
    throw Finish{"astrofit: cannot lock " + std::string(mosaic::kSourceListLock) +
                     " in the working directory: " + why + "; file left untouched\n",
                 1};
  }
  static const char* files[] = {"default.sex", "default.conv", "default.param"};
  bool copy = true;
  if (!s.build.copy_config) {
    // Looked at, not opened: a FIFO under the name would hold the run.
    if (access("default.sex", R_OK) == 0) copy = false;
  }
  // A FIFO, a device or a link under a name the run replaces is left as it is
  // (the guard says so): all of them looked at before anything is copied or started.
  if (!mosaic::list_replaceable(list)) throw Finish{"", 1};
  if (copy)
    for (const char* name : files)
      if (!mosaic::replaceable(name)) throw Finish{"", 1};
  // Copies already the same are kept: every run would otherwise replace all three.
  if (copy)
    for (const char* name : files)
      if (!mosaic::copy_file(s.confdir + "/" + name, name, true))
        throw Finish{"astrofit: cannot copy " + s.confdir + "/" + name +
                         " into the working directory; file left untouched\n",
                     1};

  mosaic::ExtractorRun run =
      mosaic::run_extractor({mosaic::kExtractor, s.job.f1}, "astrofit", list, true);
  switch (run.end) {
    case mosaic::RunEnd::kept_folder:
      throw Finish{"astrofit: " + list +
                       " is a folder, where the source extractor writes its list; "
                       "file left untouched\n",
                   1};
    case mosaic::RunEnd::not_removed:
      throw Finish{"astrofit: cannot remove the old " + list + "; file left untouched\n", 1};
    case mosaic::RunEnd::not_regular: throw Finish{"", 1};
    case mosaic::RunEnd::folder:
      throw Finish{"astrofit: the source extractor left a folder " + list + " for " + s.job.f1 +
                       "; file left untouched\n",
                   1};
    case mosaic::RunEnd::missing:
      throw Finish{"astrofit: the source extractor left no " + list + " for " + s.job.f1 +
                       "; file left untouched\n",
                   1};
    case mosaic::RunEnd::listed: break;
  }
  // A list cut short (a full disk) holds some of the sources and reads as a
  // frame with few stars: neither it nor a failed run's list is taken.
  if (!run.exited_ok || !run.whole)
    throw Finish{"astrofit: the source extractor failed on " + s.job.f1 +
                     (run.exited_ok ? ": its " + list + " ends mid-line"
                                    : ": it ended with a failure status") +
                     "; file left untouched\n",
                 1};
  std::vector<Source> src = mosaic::read_sources(run.list.get());
  if (src.empty())
    throw Finish{"astrofit: " + list + " holds no source line (magnitude, x, y) for " + s.job.f1 +
                     "; file left untouched\n",
                 1};
  take_sources(s, ccd, src);
  count = ccd.nstar;
}

void take_sources(const Astrofit& s, CcdStars& ccd, const std::vector<Source>& src) {
  double lim = 16.0;
  double e = s.frame.n > 3999 ? 120 : 60;
  std::vector<Source> kept;
  for (int p = 1;; ++p) {
    kept.clear();
    bool full = false;
    for (const Source& q : src) {
      if (q.v <= lim && e <= q.x && q.x <= s.frame.n - e && e <= q.y && q.y <= s.frame.n - e) {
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

  ccd.starx.assign(m, 0);
  ccd.stary.assign(m, 0);
  ccd.starv.assign(m, 0);
  for (int i = 0; i < m; ++i) {
    const Source& q = kept[order[i]];
    double x = q.x, y = q.y;
    if (turned(s.frame.iturn)) {
      x = s.frame.n - x + 1;
      y = s.frame.n - y + 1;
    }
    ccd.starx[i] = x;
    ccd.stary[i] = y;
    ccd.starv[i] = q.v;
  }
  ccd.nstar = m;
}

}  // namespace astrofit
