// The source extractor's run and the reading of its source list.
#include <mosaic/sources.h>

#include <sys/stat.h>
#include <unistd.h>

#include <mosaic/guard.h>

#include <cerrno>
#include <cstdlib>

namespace mosaic {

namespace {

// stat follows links, so a link to a folder counts as a folder; a missing name gives false.
bool is_folder(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether the open list is empty or ends with a line end: one cut short (a
// full disk) ends mid-line.
bool ends_whole(std::FILE* f) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0) return false;
  if (st.st_size == 0) return true;
  char last = 0;
  // pread reads at an offset without moving the stream's position, so reading the list later
  // starts where it would have.
  return pread(fileno(f), &last, 1, st.st_size - 1) == 1 && last == '\n';
}

}  // namespace

bool list_replaceable(const std::string& list) {
  struct stat st;
  // lstat does not follow links, so only a real folder passes here. run_extractor then keeps it or
  // hands it to std::remove, which deletes an empty folder and fails on a full one.
  if (lstat(list.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  return replaceable(list);
}

ExtractorRun run_extractor(const std::vector<std::string>& argv, const char* who,
                           const std::string& list, bool keep_folder) {
  ExtractorRun r;
  // With keep_folder, a folder, or a link to one, at the list's name stops everything before any
  // removal or run.
  if (keep_folder && is_folder(list)) {
    r.end = RunEnd::kept_folder;
    return r;
  }
  if (!list_replaceable(list)) {
    r.end = RunEnd::not_regular;
    return r;
  }
  // Removing first keeps an earlier run's list from being read as this run's output. ENOENT only
  // means there was nothing to remove.
  if (std::remove(list.c_str()) != 0 && errno != ENOENT) {
    r.err = errno;
    r.end = RunEnd::not_removed;
    return r;
  }
  spawn_wait(argv, who, &r.exited_ok);
  r.list.reset(std::fopen(list.c_str(), "r"));
  // A folder opens for reading too, and would read as a list without sources.
  struct stat st;
  // With the file open, fstat checks what was actually opened. If opening failed, the name is
  // still tested, so a folder is reported as folder rather than missing.
  if (r.list ? fstat(fileno(r.list.get()), &st) == 0 && S_ISDIR(st.st_mode) : is_folder(list)) {
    r.list.reset();
    r.end = RunEnd::folder;
  } else {
    r.end = r.list ? RunEnd::listed : RunEnd::missing;
    // whole is only set when a list was opened.
    r.whole = r.list && ends_whole(r.list.get());
  }
  return r;
}

std::vector<Source> read_sources(std::FILE* f, const ListRule& rule) {
  std::vector<Source> out;
  std::vector<char> piece(rule.piece + 1);
  char* whole = nullptr;
  std::size_t cap = 0;
  auto next = [&]() -> const char* {
    // With a nonzero piece, fgets reads at most piece characters per call, so a longer line is
    // split and its rest read as the next line. With piece 0, getline reads whole lines into a
    // growing buffer that is freed at the end.
    if (rule.piece) return std::fgets(piece.data(), int(piece.size()), f);
    return getline(&whole, &cap, f) < 0 ? nullptr : whole;
  };
  bool more = true;
  // A list with fewer lines than rule.heading ends the loop with more false, so nothing is read.
  for (int i = 0; more && i < rule.heading; ++i) more = next() != nullptr;
  while (more && out.size() < rule.most) {
    const char* line = next();
    if (!line) break;
    int got;
    Source s{0, 0, 0};
    if (rule.single) {
      float v = 0, x = 0, y = 0;
      // Values pass through float, so they keep only single precision.
      got = std::sscanf(line, "%f %f %f", &v, &x, &y);
      s = {v, x, y};
    } else {
      got = std::sscanf(line, "%lf %lf %lf", &s.v, &s.x, &s.y);
    }
    // With every_line, a short line still yields a source: the fields sscanf matched, with zeros
    // after them. "12.5 abc" gives {12.5, 0, 0}.
    if (got == 3 || rule.every_line) out.push_back(s);
  }
  std::free(whole);
  return out;
}

}  // namespace mosaic
