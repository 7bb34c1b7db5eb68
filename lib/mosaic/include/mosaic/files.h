// Files and processes: checked input, output that appears under its name only
// when whole, images on huge pages, and programs started without a shell.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <mosaic/outfile.h>

namespace mosaic {

// ---- image buffers ------------------------------------------------------------

// Uninitialised storage for a whole image, on huge pages where the system
// offers them (blocks of 2 MiB and more): first touch of tens of megabytes in
// small pages costs more than the work done on them. Throws std::bad_alloc.
void* image_alloc(std::size_t bytes);
void image_free(void* p);

// An image buffer of n values, left unset.
template <class T>
class Image {
 public:
  explicit Image(std::size_t n) : p_(static_cast<T*>(image_alloc(n * sizeof(T)))), n_(n) {}
  ~Image() { image_free(p_); }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  T* data() { return p_; }
  const T* data() const { return p_; }
  std::size_t size() const { return n_; }
  T& operator[](std::size_t i) { return p_[i]; }

 private:
  T* p_;
  std::size_t n_;
};

// Allocator of a std::vector image: image_alloc storage, and resize() leaves the
// values unset, since the file's bytes overwrite them at once.
template <class T>
struct ImageAlloc {
  using value_type = T;
  ImageAlloc() = default;
  template <class U>
  ImageAlloc(const ImageAlloc<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(image_alloc(n * sizeof(T))); }
  void deallocate(T* p, std::size_t) { image_free(p); }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  bool operator==(const ImageAlloc&) const { return true; }
};

// ---- checked files ------------------------------------------------------------

// A file opened for reading (never a folder); every read is all-or-nothing.
// Opened through open_regular: a name that is not a regular file is refused
// with its message, errno then EINVAL.
class InFile {
 public:
  explicit InFile(const std::string& name);
  ~InFile();
  InFile(const InFile&) = delete;
  InFile& operator=(const InFile&) = delete;
  bool ok() const { return fd_ >= 0; }
  // Reads exactly n bytes; false on end of file or error before that.
  bool read_exact(void* p, std::size_t n);
  // Reads what comes, up to n bytes: the count, 0 at the end, -1 on error.
  long long read_some(void* p, std::size_t n);
  // Reads exactly n bytes from byte `at` of the file, leaving the reading
  // position where it was; false when the file ends before them or cannot be
  // read at a place (a pipe).
  bool read_at(void* p, std::size_t n, long long at);
  // Size of a regular file, -1 for anything else (pipe, terminal).
  long long regular_size() const;
  // The first n bytes of a regular file of at least n bytes, mapped read only
  // (pages shared with the page cache: nothing is copied); empty for anything
  // else or when the mapping fails. Stays valid after the file is closed.
  std::shared_ptr<const unsigned char> map_bytes(std::size_t n) const;
  // True when the other name refers to this very file.
  bool same_file(const std::string& other) const;
  // Another descriptor of this open file (for reads by position, read_at, after
  // this one is closed); null when there is none.
  std::shared_ptr<InFile> dup() const;

 private:
  InFile() = default;
  int fd_ = -1;
};

// The whole text written to name through a temporary; false when not written.
bool write_file(const std::string& name, std::string_view text);
// The same for an output the user named (OutFile::open_named): a device or
// FIFO is written straight to.
bool write_named_file(const std::string& name, std::string_view text);

// Copies the file from onto the file to in-process, through a temporary;
// false (and to unchanged) when it could not be read or written whole. With
// keep_same, a regular file to that already holds the same bytes is left as it
// is (true): a file renamed over another is written out at once, which can
// hold the rename for milliseconds on a busy disk.
bool copy_file(const std::string& from, const std::string& to, bool keep_same = false);

// ---- processes --------------------------------------------------------------

// Starts the program argv[0] (looked up on PATH) with this argument vector, no
// shell in between, and waits for it. Standard output is flushed first, since
// the child shares it. False, after "who: cannot start PROG: reason" on
// standard error, when it could not be started. exited_ok, when given, tells
// whether the program ended normally with status 0.
bool spawn_wait(const std::vector<std::string>& argv, const char* who, bool* exited_ok = nullptr);

// Starts the program as spawn_wait does but does not wait for it (the image
// viewer): it runs on in the background and its end is never looked at.
bool spawn_background(const std::vector<std::string>& argv, const char* who);

// ---- the end of a program -----------------------------------------------------

// The one end of every program: returned by main, after which nothing is
// printed. Flushes standard output (and closes a copy of its descriptor, as
// some file systems report a failed write only then) and gives status, or 1 after
// "who: cannot write the report to standard output: reason" on standard
// error when what the program printed could not all be written (a full disk).
int finish_report(int status, const char* who);

// ---- runs that share a working folder -------------------------------------------

// An exclusive lock on the file `name` (made when missing, never removed), held
// until destruction: runs in one folder that share fixed file names take turns.
// Waits for the lock; ok() is false when the file cannot be opened or locked,
// or when something other than a regular file is under the name (a link
// included, with the guard's message). When the lock is taken and this
// program was started with a descriptor through which it is held (a parent
// holds it and handed it down), that descriptor is used: a lock of its own
// would wait for the parent's for ever. A descriptor started with that only
// has the file open is never used, so no lock outlasts the run.
class FileLock {
 public:
  explicit FileLock(const std::string& name);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool ok() const { return fd_ >= 0; }
  // Hands the lock down to the programs started from now on: its descriptor
  // is left open in them. False when that cannot be done.
  bool hand_down();

 private:
  int fd_ = -1;
};

}  // namespace mosaic
