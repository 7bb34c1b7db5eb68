/*
 * Writes whole files through a temporary "name.tmp" that is renamed over the target only after a
 * complete write and close; a failed write or close removes the temporary and leaves any earlier
 * file untouched. copy_file reads its source whole and writes it the same way.
 */
#include <charts/files.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace charts {

bool write_file(const std::string& name, std::string_view text) {
  std::string tmp = name + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), name.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

bool copy_file(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  return write_file(to, text);
}

}  // namespace charts
