// Checked reads, and outputs that appear under their final name only when whole.
#include <reduce/reduce.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reduce {

// The size is rounded up to whole 2 MiB units, because aligned_alloc wants a multiple of the
// alignment; 3 MiB gives 4 MiB, and 0 bytes still gets one unit. The madvise result is ignored, so
// huge pages are a request only.
void* image_alloc(std::size_t bytes) {
  constexpr std::size_t huge = std::size_t(2) << 20;
  std::size_t round = (bytes + huge - 1) / huge * huge;
  void* p = std::aligned_alloc(huge, round ? round : huge);
  if (!p) throw std::bad_alloc();
  madvise(p, round, MADV_HUGEPAGE);
  return p;
}

void image_free(void* p) { std::free(p); }

InFile::InFile(const std::string& name) {
  do {
    // An open cut short by a signal is retried; any other failure leaves fd_ at -1, which the
    // other members take as no input.
    fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ >= 0) {
    // A folder opens for reading too, but is not an input.
    struct stat st;
    if (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
}

InFile::~InFile() {
  if (fd_ >= 0) ::close(fd_);
}

// Reads in pieces of at most 1 GiB until all n bytes are in; end of file or an error before then
// gives false with the buffer partly filled.
bool InFile::read_exact(void* p, std::size_t n) {
  if (fd_ < 0) return false;
  auto* q = static_cast<char*>(p);
  while (n > 0) {
    ssize_t got = ::read(fd_, q, n > (1u << 30) ? (1u << 30) : n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    q += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

long long InFile::regular_size() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

bool InFile::same_file(const std::string& other) const {
  struct stat a, b;
  if (fd_ < 0 || fstat(fd_, &a) != 0 || stat(other.c_str(), &b) != 0) return false;
  // Device and inode are compared, so the same file under another path or a hard link is caught; a
  // name that does not exist yet gives false.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

OutFile::~OutFile() {
  if (fd_ >= 0) ::close(fd_);
  // An output never committed has its temporary removed here, so a failed run leaves nothing under
  // either name.
  if (!tmp_.empty()) ::unlink(tmp_.c_str());
}

bool OutFile::open(const std::string& final_name) {
  final_ = final_name;
  std::size_t b = base_offset(final_name);
  // The temporary lies in the final name's folder, so the rename in commit stays on one file
  // system; mkostemp replaces the XXXXXX.
  std::string tmpl = final_name.substr(0, b) + ".reduce-tmp.XXXXXX";
  fd_ = mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd_ < 0) {
    failed_ = true;
    return false;
  }
  tmp_ = tmpl;
  // The temporary starts private; give the file the mode a plain create would.
  mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd_, 0666 & ~mask) != 0) failed_ = true;
  return !failed_;
}

bool OutFile::write_all(const void* p, std::size_t n) {
  if (fd_ < 0 || failed_) return false;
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

bool OutFile::commit() {
  if (fd_ < 0 || failed_) return false;
  // Close is checked because it can report write errors that were held back; on failure the
  // temporary is not renamed and the destructor removes it.
  int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0) return false;
  // An old file of the name goes first: renaming onto it would make the file
  // system push the whole new file to disk before rename returns.
  struct stat st;
  // lstat does not follow a link, so only a regular file of that name is unlinked; a link is
  // replaced by the rename itself.
  if (lstat(final_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(final_.c_str());
  if (::rename(tmp_.c_str(), final_.c_str()) != 0) return false;
  tmp_.clear();
  return true;
}

std::size_t base_offset(const std::string& path) {
  std::size_t p = path.find_last_of('/');
  return p == std::string::npos ? 0 : p + 1;
}

// Takes the integer that starts at the second character of the base name: "/d/a5812_1.fit" gives
// 5812. No digits there gives 0, and values out of range are clamped to plus or minus 999999999.
int night_number(const std::string& path) {
  std::size_t b = base_offset(path);
  if (path.size() < b + 2) return 0;
  const char* s = path.c_str() + b + 1;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s, &end, 10);
  if (end == s) return 0;
  if (errno == ERANGE || v > 999999999L) return 999999999;
  if (v < -999999999L) return -999999999;
  return static_cast<int>(v);
}

// "/d/a5812_1.fit" becomes "/d/e5812_1.fit"; an empty base name also gives an empty result.
std::string reduced_name(const std::string& path) {
  std::size_t b = base_offset(path);
  if (b >= path.size() || path[b] == 'e') return {};
  std::string out = path;
  out[b] = 'e';
  return out;
}

}  // namespace reduce
