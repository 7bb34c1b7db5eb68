/*
 * Text and file helpers for the generator: fmt and kv build the "key = value" lines of the truth
 * files, read_file reads a whole file, and AtomicFile puts a stream over mosaic::OutFile.
 * write_file_atomic is the usual path: construct, write once, then commit. A failure at any of
 * these steps is kept in the object as the file's name and the system's reason, and commit() hands
 * it back.
 */
#include "util.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace synth {

// Output longer than 511 characters is cut to what fits in buf.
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

namespace {

// The name and the system's reason, when there is one (a name taken by something other than a
// regular file has had its message already).
std::string failure(const std::string& path, const char* what) {
  return path + ": " + what + (errno ? std::string(": ") + std::strerror(errno) : "");
}

}  // namespace

AtomicFile::AtomicFile(const std::string& path) : path_(path) {
  // errno is cleared so that failure() adds a system reason only when the open set one.
  errno = 0;
  if (out_.open(path)) f_ = out_.stream();
  if (!f_) {
    err_ = failure(path, "cannot be made");
    out_.drop();
    return;
  }
  // Full buffering with a 4 MiB (1 << 22 byte) buffer.
  std::setvbuf(f_, nullptr, _IOFBF, 1 << 22);
}

bool AtomicFile::write(const void* p, size_t n) {
  // After the first failure every later write is refused, and the first reason is kept.
  if (!ok()) return false;
  errno = 0;
  if (!out_.write_all(p, n)) {
    failed_ = true;
    err_ = failure(path_, "write error");
  }
  return ok();
}

bool AtomicFile::commit(std::string& err) {
  if (!f_) {
    err = err_;
    return false;
  }
  // Clearing f_ first makes ok() false, so a second commit() returns false without committing
  // again.
  f_ = nullptr;
  errno = 0;
  // A failed write skips the commit; the drop below then discards the output.
  if (!failed_ && !out_.commit()) {
    failed_ = true;
    err_ = failure(path_, "not written");
  }
  out_.drop();
  if (failed_) err = err_;
  return !failed_;
}

bool write_file_atomic(const std::string& path, const std::string& data, std::string& err) {
  AtomicFile f(path);
  // The write's result is not checked here, because commit() reports both a failed open and a
  // failed write.
  f.write(data.data(), data.size());
  return f.commit(err);
}

}  // namespace synth
