// Outputs that appear under their name only when whole.
#include <mosaic/outfile.h>

#include <mosaic/guard.h>

#include <unistd.h>

#include <cerrno>

namespace mosaic {

bool OutFile::open(const std::string& final_name, bool drop_old) {
  drop();
  final_ = final_name;
  drop_old_ = drop_old;
  failed_ = false;
  direct_ = false;
  // Refused before any work is spent on it; looked at again on commit.
  if (!replaceable(final_name)) {
    failed_ = true;
    return false;
  }
  const std::size_t slash = final_name.rfind('/');
  const std::size_t b = slash == std::string::npos ? 0 : slash + 1;
  // The temporary goes beside the final name as .name.tmp.XXXXXX in the same directory, so the
  // rename on commit replaces the final name whole.
  std::string tmpl = final_name.substr(0, b) + "." + final_name.substr(b) + ".tmp.XXXXXX";
  fd_ = temp_create(tmpl);
  if (fd_ < 0) {
    failed_ = true;
    return false;
  }
  tmp_ = tmpl;
  return true;
}

bool OutFile::open_named(const std::string& name) {
  drop();
  const int fd = open_device_output(name);
  // -2 means the name is neither a device, a FIFO nor one of the program's descriptors, so it is
  // written through a temporary instead.
  if (fd == -2) return open(name);
  // What this program has printed comes before the output on a shared terminal, pipe or file.
  std::fflush(stdout);
  final_ = name;
  drop_old_ = false;
  direct_ = true;
  fd_ = fd;
  failed_ = fd < 0;
  return !failed_;
}

bool OutFile::write_all(const void* p, std::size_t n) {
  if (fd_ < 0 || failed_) return false;
  // Once a stream exists, every write goes through it to keep order with its buffered bytes.
  // Direct writes go in pieces of at most 1 GiB, are retried on EINTR, and a zero-byte write
  // counts as failure.
  if (fp_) {
    if (n && std::fwrite(p, 1, n, fp_) != n) failed_ = true;
    return !failed_;
  }
  auto* q = static_cast<const char*>(p);
  while (n > 0) {
    ssize_t put = ::write(fd_, q, n > (1u << 30) ? (1u << 30) : n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed_ = true;
      return false;
    }
    q += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

std::FILE* OutFile::stream() {
  if (!fp_ && fd_ >= 0 && !(fp_ = ::fdopen(fd_, "wb"))) failed_ = true;
  return fp_;
}

bool OutFile::close() {
  bool ok;
  if (fp_) {
    ok = !std::ferror(fp_);
    ok = std::fclose(fp_) == 0 && ok;
  } else {
    ok = ::close(fd_) == 0;
  }
  fp_ = nullptr;
  fd_ = -1;
  return ok;
}

bool OutFile::commit() {
  if (fd_ < 0 || failed_) return false;
  // tmp_ is taken out first so a later drop() cannot remove the temporary again. A direct output
  // is only closed.
  const std::string tmp = std::move(tmp_);
  tmp_.clear();
  if (!close()) {
    if (!direct_) temp_drop(tmp);
    return false;
  }
  if (direct_) return true;
  return temp_commit(tmp, final_, drop_old_);
}

void OutFile::drop() {
  if (fd_ >= 0) close();
  // An unfinished temporary is removed, so the final name is never touched.
  if (!tmp_.empty()) temp_drop(tmp_);
  tmp_.clear();
}

}  // namespace mosaic
