#include <charts/zonefile.h>

#include <mosaic/guard.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace charts {

namespace {
// Records per sequential read: small, so that the read past a window's end
// stays short.
constexpr long chunk_records = 32;
}  // namespace

ZoneFile::~ZoneFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool ZoneFile::open(const std::string& path, int record_size) {
  // A FIFO or folder in place of a zone file is unreadable, not an empty zone.
  fd_ = mosaic::open_regular(path, O_RDONLY);
  if (fd_ < 0) return false;
  struct stat st;
  size_ = record_size;
  nrec_ = ::fstat(fd_, &st) == 0 ? static_cast<long>(st.st_size / record_size) : 0;
  chunk_.resize(chunk_records * record_size);
  one_.resize(record_size);
  return true;
}

static bool read_at(int fd, unsigned char* buf, std::size_t n, off_t at) {
  while (n > 0) {
    ssize_t got = ::pread(fd, buf, n, at);
    if (got <= 0) return false;
    buf += got;
    n -= static_cast<std::size_t>(got);
    at += got;
  }
  return true;
}

const unsigned char* ZoneFile::record(long i) {
  if (i < 0 || i >= nrec_) return nullptr;
  if (i < chunk_first_ || i >= chunk_first_ + chunk_count_) {
    long n = std::min(chunk_records, nrec_ - i);
    std::size_t bytes = static_cast<std::size_t>(n) * size_;
    bytes_read += bytes;
    if (!read_at(fd_, chunk_.data(), bytes, static_cast<off_t>(i) * size_)) {
      chunk_count_ = 0;
      return nullptr;
    }
    chunk_first_ = i;
    chunk_count_ = n;
  }
  return chunk_.data() + static_cast<std::size_t>(i - chunk_first_) * size_;
}

const unsigned char* ZoneFile::probe(long i) {
  bytes_read += size_;
  if (!read_at(fd_, one_.data(), size_, static_cast<off_t>(i) * size_)) return nullptr;
  return one_.data();
}

}  // namespace charts
