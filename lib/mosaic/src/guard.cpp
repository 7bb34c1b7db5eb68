// Regular files only, tracked temporaries, and interrupts passed on to the
// child being waited for.
#include <mosaic/guard.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace mosaic {

namespace {

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Names of the live temporaries. A slot is set only once its name is
// complete and cleared before the name is freed, so the handler never reads
// a freed name; with more live temporaries than slots the rest are simply not
// removed on an interrupt.
constexpr int kSlots = 64;
std::atomic<char*> temps[kSlots];
// The child being waited for, 0 when none.
std::atomic<pid_t> child{0};
static_assert(std::atomic<char*>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "read in a signal handler");

extern "C" void on_interrupt(int sig) {
  const int saved = errno;
  if (pid_t c = child.load()) {
    // From the terminal the child has it already; sent to us alone, it has not.
    kill(c, sig);
    // Reaped here (waitpid, unlike waitid, may be called in a handler): this
    // program ends by the signal below and never looks at the child again.
    while (waitpid(c, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  for (auto& t : temps)
    if (char* p = t.load()) unlink(p);
  // End as the signal ends a program, so that the caller sees which one.
  signal(sig, SIG_DFL);
  raise(sig);
  errno = saved;
}

void all_signals(sigset_t* s) {
  sigemptyset(s);
  for (int x : kSignals) sigaddset(s, x);
}

// Looked at again each time: a program may have set a signal back to its default since.
void install() {
  struct sigaction sa {};
  sa.sa_handler = on_interrupt;
  all_signals(&sa.sa_mask);
  for (int s : kSignals) {
    struct sigaction old {};
    // An ignored signal stays ignored (nohup), and a handler of the program's own stays.
    if (sigaction(s, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) &&
        old.sa_handler == SIG_DFL)
      sigaction(s, &sa, nullptr);
  }
}

// Interrupts held back while a temporary is made or a child started.
class Hold {
 public:
  Hold() {
    sigset_t s;
    all_signals(&s);
    sigprocmask(SIG_BLOCK, &s, &old);
  }
  ~Hold() { sigprocmask(SIG_SETMASK, &old, nullptr); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  sigset_t old;
};

void track(const std::string& name) {
  char* p = strdup(name.c_str());
  if (!p) return;
  for (auto& t : temps) {
    char* none = nullptr;
    if (t.compare_exchange_strong(none, p)) return;
  }
  std::free(p);
}

void untrack(const std::string& name) {
  for (auto& t : temps) {
    char* p = t.load();
    if (p && name == p) {
      t.store(nullptr);
      std::free(p);
      return;
    }
  }
}

void say_not_regular(const std::string& name, bool writing) {
  std::fprintf(stderr, "%s: %s: not a regular file, %s\n", program_invocation_short_name,
               name.c_str(), writing ? "left as it is" : "not read");
}

// False (after the message) when something other than a regular file is there.
// An input, and a file updated in place, is followed through a link; an output
// that takes the name is not.
bool regular_or_absent(const std::string& name, bool writing, bool follow) {
  struct stat st;
  if ((follow ? stat(name.c_str(), &st) : lstat(name.c_str(), &st)) != 0) return true;
  if (S_ISREG(st.st_mode)) return true;
  say_not_regular(name, writing);
  return false;
}

// The descriptor number that the text is, digits only; -1 for anything else.
int descriptor_number(std::string_view n) {
  int fd = -1;
  const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), fd);
  return ec == std::errc() && end == n.data() + n.size() && !n.empty() && n[0] != '-' ? fd : -1;
}

// A descriptor open when the program started, and the file it led to.
struct Opened {
  int fd;
  dev_t dev;
  ino_t ino;
};

// Never destroyed: a plot file may still be opened in the program's last steps.
std::vector<Opened>& opened_at_start() {
  static auto* v = new std::vector<Opened>;
  return *v;
}

void note_opened(int fd) {
  struct stat st;
  if (fstat(fd, &st) == 0) opened_at_start().push_back({fd, st.st_dev, st.st_ino});
}

// Before any other initialisation of the program: a file it opens while a
// standard descriptor is closed would take that number, and what the
// program prints (or a child it starts) would then go into that file.
[[gnu::constructor(101)]] void at_start() {
  bool closed[3];
  for (int fd = 0; fd < 3; ++fd) {
    closed[fd] = fcntl(fd, F_GETFD) < 0 && errno == EBADF;
    if (!closed[fd]) continue;
    // The lowest free number, which this is, as those below it are open.
    const int null = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (null != fd) _exit(1);  // no /dev/null: no safe way to go on
  }
  if (DIR* d = opendir("/proc/self/fd")) {
    const int own = dirfd(d);
    while (const dirent* e = readdir(d)) {
      const int fd = descriptor_number(e->d_name);
      if (fd < 0 || fd == own) continue;
      if (fd >= 3 || !closed[fd]) note_opened(fd);
    }
    closedir(d);
    return;
  }
  const long top = std::min(sysconf(_SC_OPEN_MAX), 4096L);
  for (int fd = 0; fd < top; ++fd)
    if ((fd >= 3 || !closed[fd]) && fcntl(fd, F_GETFD) >= 0) note_opened(fd);
}

// The descriptor that name stands for when it names one of the program's own
// (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N), else -1.
int own_descriptor(std::string_view name) {
  if (name == "/dev/stdout") return 1;
  if (name == "/dev/stderr") return 2;
  for (std::string_view dir : {"/dev/fd/", "/proc/self/fd/"})
    if (name.starts_with(dir)) return descriptor_number(name.substr(dir.size()));
  return -1;
}

}  // namespace

bool started_with(int fd) {
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return false;
  return std::any_of(opened_at_start().begin(), opened_at_start().end(), [&](const Opened& o) {
    return o.fd == fd && o.dev == st.st_dev && o.ino == st.st_ino;
  });
}

std::vector<int> started_on_same_file(int fd) {
  std::vector<int> out;
  struct stat st;
  if (fstat(fd, &st) != 0) return out;
  for (const Opened& o : opened_at_start())
    if (o.dev == st.st_dev && o.ino == st.st_ino && started_with(o.fd)) out.push_back(o.fd);
  return out;
}

int open_regular(const std::string& name, int flags, mode_t mode) {
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  // Made or emptied under the name, or only read and rewritten (the header of a
  // frame reached through a link is the linked frame's).
  const bool replacing = (flags & (O_CREAT | O_TRUNC)) != 0;
  // Looked at before the open: opening a device or a FIFO can wait or act.
  if (!regular_or_absent(name, writing, !replacing)) {
    errno = EINVAL;
    return -1;
  }
  if (replacing) flags |= O_NOFOLLOW;
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  // What is opened may not be what was looked at.
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    say_not_regular(name, writing);
    errno = EINVAL;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::FILE* fopen_regular(const std::string& name, const char* mode) {
  int flags;
  if (std::strchr(mode, 'w'))
    flags = O_WRONLY | O_CREAT | O_TRUNC;
  else if (std::strchr(mode, '+'))
    flags = O_RDWR;
  else
    flags = O_RDONLY;
  int fd = open_regular(name, flags);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, mode);
  if (!f) ::close(fd);
  return f;
}

bool replaceable(const std::string& name) { return regular_or_absent(name, true, false); }

int open_device_output(const std::string& name) {
  // Written through the program's own descriptor whatever is behind it (a
  // file it was sent to included): after what it printed, at the offset they
  // share, appended under O_APPEND, and never emptied, as a pipe would take it.
  // Only one the caller gave: any other number is a file of the program's own.
  if (const int own = own_descriptor(name); own >= 0) {
    if (started_with(own)) return fcntl(own, F_DUPFD_CLOEXEC, 0);
    std::fprintf(stderr, "%s: %s: not a descriptor this program was started with, not written\n",
                 program_invocation_short_name, name.c_str());
    errno = EBADF;
    return -1;
  }
  const auto device = [](const struct stat& st) {
    return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode);
  };
  struct stat st;
  if (stat(name.c_str(), &st) != 0 || !device(st)) return -2;
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  // What is opened may not be what was looked at: nothing is written over a file.
  if (fstat(fd, &st) != 0 || !device(st)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

int temp_create(std::string& tmpl) {
  install();
  int fd;
  {
    Hold hold;
    fd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    track(tmpl);
  }
  // The temporary starts private; give the file the mode a plain create would.
  mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd, 0666 & ~mask) != 0) {
    ::close(fd);
    temp_drop(tmpl);
    return -1;
  }
  return fd;
}

bool temp_commit(const std::string& tmp, const std::string& name, bool drop_old) {
  // Held back until the temporary is no longer tracked: the handler would
  // otherwise remove it after the old file had gone, leaving nothing.
  Hold hold;
  if (!replaceable(name)) {
    temp_drop(tmp);
    return false;
  }
  struct stat st;
  if (drop_old && lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(name.c_str());
  if (::rename(tmp.c_str(), name.c_str()) != 0) {
    temp_drop(tmp);
    return false;
  }
  untrack(tmp);
  return true;
}

void temp_drop(const std::string& tmp) {
  ::unlink(tmp.c_str());
  untrack(tmp);
}

ChildGuard::ChildGuard() {
  install();
  sigset_t s;
  all_signals(&s);
  sigprocmask(SIG_BLOCK, &s, &old_);
}

ChildGuard::~ChildGuard() {
  if (pid_ > 0) child.store(0);
  if (blocked_) sigprocmask(SIG_SETMASK, &old_, nullptr);
}

void ChildGuard::started(pid_t pid) {
  pid_ = pid;
  if (pid > 0) child.store(pid);
  sigprocmask(SIG_SETMASK, &old_, nullptr);
  blocked_ = false;
}

int ChildGuard::wait() {
  if (pid_ <= 0) return -1;
  // Waited for without reaping first: until the child is reaped its id cannot
  // pass to another process, so the handler never signals a stranger.
  siginfo_t info;
  int rc;
  while ((rc = waitid(P_PID, pid_, &info, WEXITED | WNOWAIT)) < 0 && errno == EINTR) {
  }
  child.store(0);
  int status = -1;
  if (rc == 0)
    while (waitpid(pid_, &status, 0) < 0)
      if (errno != EINTR) {
        status = -1;
        break;
      }
  pid_ = -1;
  return status;
}

}  // namespace mosaic
