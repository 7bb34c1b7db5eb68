// Zone files and their index.
#include <astro/zonefile.h>

#include <mosaic/guard.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace astro {

// The file holds raw int32 values in host byte order, read straight into the caller's span. A
// missing or non-regular file gives missing, and a full read gives ok. On a short read, refuse
// gives short_file; otherwise the entries from got on are zeroed and ok is returned. For example,
// 10 slots and a 6-value file leave slots 6 to 9 at 0. Bytes of a partial last value land in
// index[got] but are then overwritten by the fill.
IndexRead read_index(const std::string& path, std::span<std::int32_t> index,
                     ShortIndex short_index) {
  // The deleter closes the file on every return path.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(mosaic::fopen_regular(path, "rb"), std::fclose);
  if (!f) return IndexRead::missing;
  const std::size_t got = std::fread(index.data(), sizeof(std::int32_t), index.size(), f.get());
  if (got == index.size()) return IndexRead::ok;
  if (short_index == ShortIndex::refuse) return IndexRead::short_file;
  std::fill(index.begin() + static_cast<std::ptrdiff_t>(got), index.end(), 0);
  return IndexRead::ok;
}

ZoneFile::~ZoneFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool ZoneFile::open(const std::string& path, int record_size) {
  // A FIFO or folder in place of a zone file is unreadable: a missing zone.
  fd_ = mosaic::open_regular(path, O_RDONLY);
  if (fd_ < 0) return false;
  struct stat st;
  size_ = record_size;
  // Only whole records count, so a trailing partial record is never read. If fstat fails, nrec_ is
  // 0 and every read_chunk call returns nullptr.
  nrec_ = ::fstat(fd_, &st) == 0 ? static_cast<long>(st.st_size / record_size) : 0;
  chunk_.resize(chunk_records * record_size);
  one_.resize(record_size);
  return true;
}

// pread may return fewer bytes than asked, so the loop continues until n bytes are in. End of file
// (0) or an error (-1) gives false.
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

const unsigned char* ZoneFile::read_chunk(long i) {
  if (i < 0 || i >= nrec_) return nullptr;
  // A read that starts right after the previous chunk extends the run; a read anywhere else resets
  // it to 0. For example, after a chunk at 100 of 64 records, i = 164 adds 64 to run_.
  run_ = i == chunk_first_ + chunk_count_ ? run_ + chunk_count_ : 0;
  // A longer sequential run fetches larger chunks, up to chunk_most records. No chunk goes past
  // the last record.
  long n = std::min(std::clamp(run_ / 4, chunk_records, chunk_most), nrec_ - i);
  std::size_t bytes = static_cast<std::size_t>(n) * size_;
  if (chunk_.size() < bytes) chunk_.resize(bytes);
  // The requested bytes are counted even when the read then fails.
  bytes_read += bytes;
  if (!read_at(fd_, chunk_.data(), bytes, static_cast<off_t>(i) * size_)) {
    chunk_count_ = 0;
    return nullptr;
  }
  chunk_first_ = i;
  chunk_count_ = n;
  return chunk_.data();
}

// The record goes into its own buffer, so chunk_, run_ and the chunk bounds are untouched. An
// offset past the end or below zero makes read_at fail, and probe returns nullptr.
const unsigned char* ZoneFile::probe(long i) {
  bytes_read += size_;
  if (!read_at(fd_, one_.data(), size_, static_cast<off_t>(i) * size_)) return nullptr;
  return one_.data();
}

}  // namespace astro
