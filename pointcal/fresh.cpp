// Files made in this run, told apart from older ones of the same name.
#include <sys/stat.h>

#include "pointcal.h"

namespace pcal {

FileId file_id(const std::string& name) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return {true, st.st_dev, st.st_ino, st.st_ctim.tv_sec, st.st_ctim.tv_nsec, st.st_size};
}

bool made_since(const FileId& before, const std::string& name) {
  const FileId now = file_id(name);
  if (!now.exists) return false;
  return !before.exists || now.dev != before.dev || now.ino != before.ino ||
         now.ctime_s != before.ctime_s || now.ctime_ns != before.ctime_ns ||
         now.size != before.size;
}

}  // namespace pcal
