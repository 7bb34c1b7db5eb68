// The pointing file: its name and its lines.
#include <mosaic/pointfile.h>

#include <mosaic/guard.h>

#include <cstdio>

namespace mosaic {

// An empty dir gives the bare name, which is then opened relative to the working directory.
std::string point_file(const std::string& dir) {
  return dir.empty() ? "pointcal.par" : dir + "/pointcal.par";
}

std::optional<std::vector<std::string>> read_point_file(const std::string& dir) {
  std::FILE* f = fopen_regular(point_file(dir), "rb");
  if (!f) return std::nullopt;
  // Starts with one empty line to append to and keeps at most two lines, each with its '\n':
  // "a\nb\nc" gives {"a\n", "b\n"}, while "a" gives {"a"}.
  std::vector<std::string> lines(1);
  int c;
  while ((c = std::getc(f)) != EOF) {
    lines.back() += static_cast<char>(c);
    if (c != '\n') continue;
    if (lines.size() == 2) break;
    lines.emplace_back();
  }
  std::fclose(f);
  // A file ending in '\n' leaves a trailing empty entry, which is dropped here; an empty file
  // gives an empty vector.
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace mosaic
