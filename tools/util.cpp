#include "util.h"

#include <mosaic/guard.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <unistd.h>

namespace synth {

std::string fmt(const char* f, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

std::string kv(const std::string& key, const std::string& value) {
  return key + " = " + value + "\n";
}

bool read_file(const std::string& path, std::string& data, std::string& err) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    err = path + ": " + std::strerror(errno);
    return false;
  }
  data.clear();
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  bool bad = std::ferror(f);
  std::fclose(f);
  if (bad) err = path + ": read error";
  return !bad;
}

AtomicFile::AtomicFile(const std::string& path) : path_(path) {
  tmp_ = path + ".tmp.XXXXXX";
  int fd = mosaic::temp_create(tmp_);
  if (fd >= 0 && !(f_ = fdopen(fd, "wb"))) {
    close(fd);
    mosaic::temp_drop(tmp_);
  }
  if (!f_) {
    err_ = tmp_ + ": " + std::strerror(errno);
    return;
  }
  std::setvbuf(f_, nullptr, _IOFBF, 1 << 22);
}

AtomicFile::~AtomicFile() {
  if (f_) {
    std::fclose(f_);
    mosaic::temp_drop(tmp_);
  }
}

bool AtomicFile::write(const void* p, size_t n) {
  if (!ok()) return false;
  if (n && std::fwrite(p, 1, n, f_) != n) {
    failed_ = true;
    err_ = tmp_ + ": write error: " + std::strerror(errno);
  }
  return ok();
}

bool AtomicFile::commit(std::string& err) {
  if (!f_) {
    err = err_;
    return false;
  }
  bool good = !failed_;
  if (std::fclose(f_) != 0 && good) {
    good = false;
    err_ = tmp_ + ": write error: " + std::strerror(errno);
  }
  f_ = nullptr;
  if (!good) {
    mosaic::temp_drop(tmp_);
  } else if (!mosaic::temp_commit(tmp_, path_)) {
    good = false;
    err_ = path_ + ": not written";
  }
  if (!good) err = err_;
  return good;
}

bool write_file_atomic(const std::string& path, const std::string& data, std::string& err) {
  AtomicFile f(path);
  f.write(data.data(), data.size());
  return f.commit(err);
}

}  // namespace synth
