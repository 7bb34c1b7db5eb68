// Checked reads, whole-or-nothing outputs, image buffers and started programs.
#include <mosaic/files.h>

#include <mosaic/guard.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace mosaic {

void* image_alloc(std::size_t bytes) {
  constexpr std::size_t huge = std::size_t(2) << 20;
  void* p = nullptr;
  if (bytes >= huge) {
    std::size_t round = (bytes + huge - 1) / huge * huge;
    p = std::aligned_alloc(huge, round);
    if (p) madvise(p, round, MADV_HUGEPAGE);
  } else {
    p = std::malloc(bytes ? bytes : 1);
  }
  if (!p) throw std::bad_alloc();
  return p;
}

void image_free(void* p) { std::free(p); }

InFile::InFile(const std::string& name) : fd_(open_regular(name, O_RDONLY)) {}

InFile::~InFile() {
  if (fd_ >= 0) ::close(fd_);
}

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

long long InFile::read_some(void* p, std::size_t n) {
  if (fd_ < 0) return -1;
  ssize_t got;
  do {
    got = ::read(fd_, p, n > (1u << 30) ? (1u << 30) : n);
  } while (got < 0 && errno == EINTR);
  return got;
}

bool InFile::read_at(void* p, std::size_t n, long long at) {
  if (fd_ < 0 || at < 0) return false;
  auto* q = static_cast<char*>(p);
  while (n > 0) {
    ssize_t got = ::pread(fd_, q, n > (1u << 30) ? (1u << 30) : n, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    q += got;
    n -= static_cast<std::size_t>(got);
    at += got;
  }
  return true;
}

long long InFile::regular_size() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

std::shared_ptr<const unsigned char> InFile::map_bytes(std::size_t n) const {
  if (n == 0 || regular_size() < static_cast<long long>(n)) return {};
  void* p = mmap(nullptr, n, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd_, 0);
  if (p == MAP_FAILED) return {};
  return std::shared_ptr<const unsigned char>(
      static_cast<const unsigned char*>(p),
      [n](const unsigned char* q) { munmap(const_cast<unsigned char*>(q), n); });
}

std::shared_ptr<InFile> InFile::dup() const {
  if (fd_ < 0) return nullptr;
  std::shared_ptr<InFile> f(new InFile);
  f->fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (f->fd_ < 0) return nullptr;
  return f;
}

bool InFile::same_file(const std::string& other) const {
  struct stat a, b;
  if (fd_ < 0 || fstat(fd_, &a) != 0 || stat(other.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool write_file(const std::string& name, std::string_view text) {
  OutFile out;
  return out.open(name) && out.write_all(text) && out.commit();
}

bool write_named_file(const std::string& name, std::string_view text) {
  OutFile out;
  return out.open_named(name) && out.write_all(text) && out.commit();
}

namespace {

// Whether the regular file `to` (not a link) holds the bytes of the open file in
// (read by position: in's reading position stays where it is).
bool same_bytes(InFile& in, const std::string& to) {
  struct stat st;
  if (lstat(to.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (in.regular_size() != static_cast<long long>(st.st_size)) return false;
  InFile old(to);
  if (!old.ok() || old.regular_size() != in.regular_size()) return false;
  // Pieces no larger than the file: a short one (a configuration file) is not
  // given, and cleared, room it never fills.
  const auto piece = static_cast<std::size_t>(std::min<long long>(1 << 16, in.regular_size()));
  std::vector<char> a(piece), b(piece);
  bool same = true;
  for (long long at = 0; same && at < in.regular_size();) {
    const std::size_t n = static_cast<std::size_t>(
        std::min<long long>(static_cast<long long>(a.size()), in.regular_size() - at));
    same = in.read_at(a.data(), n, at) && old.read_at(b.data(), n, at) &&
           std::memcmp(a.data(), b.data(), n) == 0;
    at += static_cast<long long>(n);
  }
  return same;
}

}  // namespace

bool copy_file(const std::string& from, const std::string& to, bool keep_same) {
  InFile in(from);
  if (!in.ok()) return false;
  if (keep_same && same_bytes(in, to)) return true;
  OutFile out;
  if (!out.open(to)) return false;
  std::vector<char> buf(1 << 16);
  for (;;) {
    long long got = in.read_some(buf.data(), buf.size());
    if (got < 0) return false;
    if (got == 0) break;
    if (!out.write_all(buf.data(), static_cast<std::size_t>(got))) return false;
  }
  return out.commit();
}

namespace {

// Starts argv[0] with the argument vector; -1 (after the message) when it
// cannot be started. With a guard, an interrupt of ours reaches the child.
pid_t start(const std::vector<std::string>& argv, const char* who, ChildGuard* guard) {
  if (argv.empty()) return -1;
  std::vector<char*> av;
  for (const auto& a : argv) av.push_back(const_cast<char*>(a.c_str()));
  av.push_back(nullptr);
  // The child shares our standard output: keep our lines before its own.
  std::fflush(stdout);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  if (guard) {
    posix_spawnattr_setsigmask(&attr, guard->child_mask());
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  }
  pid_t pid;
  int e = posix_spawnp(&pid, av[0], nullptr, &attr, av.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (guard) guard->started(e == 0 ? pid : -1);
  if (e != 0) {
    std::fprintf(stderr, "%s: cannot start %s: %s\n", who, av[0], std::strerror(e));
    return -1;
  }
  return pid;
}

}  // namespace

bool spawn_wait(const std::vector<std::string>& argv, const char* who, bool* exited_ok) {
  if (exited_ok) *exited_ok = false;
  ChildGuard guard;
  if (start(argv, who, &guard) < 0) return false;
  int status = guard.wait();
  if (status == -1) return false;
  if (exited_ok) *exited_ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return true;
}

bool spawn_background(const std::vector<std::string>& argv, const char* who) {
  return start(argv, who, nullptr) >= 0;
}

namespace {

// flock, again when a signal breaks it off.
int lock_file(int fd, int how) {
  int rc;
  while ((rc = flock(fd, how)) != 0 && errno == EINTR) {
  }
  return rc;
}

}  // namespace

FileLock::FileLock(const std::string& name) {
  // Never made where a link leads, nor waited on as a FIFO.
  const int own = open_regular(name, O_RDWR | O_CREAT);
  if (own < 0) return;
  if (lock_file(own, LOCK_EX | LOCK_NB) == 0) {
    fd_ = own;
    return;
  }
  if (errno == EWOULDBLOCK) {
    // Taken: a parent that holds it and started this program handed down its
    // descriptor, through which it is taken at once. A descriptor that merely
    // has the file open is never used: it would take a lock of its own, kept
    // past this run by whoever holds that descriptor.
    for (int fd : started_on_same_file(own)) {
      if (lock_file(fd, LOCK_EX | LOCK_NB) != 0) continue;
      fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      ::close(own);
      return;
    }
    if (lock_file(own, LOCK_EX) == 0) {
      fd_ = own;
      return;
    }
  }
  const int e = errno;
  ::close(own);
  errno = e;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileLock::hand_down() {
  const int flags = fd_ < 0 ? -1 : ::fcntl(fd_, F_GETFD);
  return flags >= 0 && ::fcntl(fd_, F_SETFD, flags & ~FD_CLOEXEC) == 0;
}

int finish_report(int status, const char* who) {
  // Flushed first, so that the reason told is that of the failed write.
  errno = 0;
  bool failed = std::fflush(stdout) != 0;
  int why = failed ? errno : 0;
  failed = std::ferror(stdout) || failed;
  // Some file systems report a lost write only when the file is closed: a copy
  // of the descriptor is, since the plotting library's own output (its page
  // prompt) is put out through the descriptor at the very end. A standard
  // output that was never open is no failure when nothing was written to it.
  const int copy = failed ? -1 : ::dup(STDOUT_FILENO);
  if (copy >= 0 && ::close(copy) != 0 && errno != EINTR) {
    failed = true;
    why = errno;
  }
  if (!failed) return status;
  std::fprintf(stderr, "%s: cannot write the report to standard output%s%s\n", who, why ? ": " : "",
               why ? std::strerror(why) : "");
  return 1;
}

}  // namespace mosaic
