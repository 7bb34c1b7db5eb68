// Record-wise file reading and file removal for by-reference callers.
#include <pgf/pgf.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kRecord = 512;

// The field without its trailing blanks.
std::string trimmed(const char *s, size_t len) {
  while (len > 0 && s[len - 1] == ' ') --len;
  return std::string(s, len);
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads exactly one record at `off`; false when the record is not there whole.
bool read_record(int fd, char *buf, off_t off) {
  size_t got = 0;
  while (got < kRecord) {
    ssize_t r = ::pread(fd, buf + got, kRecord - got, off + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

}  // namespace

extern "C" void readxfile_(const char *file, const int *ihead, void *map, const int *nbyte,
                           size_t file_len) {
  const std::string name = trimmed(file, file_len);
  Fd f{::open(name.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) {
    std::fputs("open error\n", stdout);
    return;
  }
  if (*ihead < 0) return;  // there is no record before the first
  char *out = static_cast<char *>(map);
  char buf[kRecord];
  const int nrec = *nbyte / kRecord;
  for (int r = 1; r <= nrec; ++r) {
    const off_t off = (static_cast<off_t>(*ihead) + r - 1) * kRecord;
    // Only whole records reach the caller's buffer.
    if (!read_record(f.fd, buf, off)) break;
    std::memcpy(out + static_cast<size_t>(r - 1) * kRecord, buf, kRecord);
  }
}

extern "C" void unlink_(const char *file, size_t file_len) {
  const std::string name = trimmed(file, file_len);
  if (name.empty()) return;
  ::unlink(name.c_str());
}
