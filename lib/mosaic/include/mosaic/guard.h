// What every file of the system goes through: inputs and outputs only when
// they are regular files, temporaries that an interrupted run removes, and
// the child a program waits for stopped with it. A small library of its own:
// the plot devices, which outside programs link, use it too.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace mosaic {

// Opens name with the open(2) flags given, never waiting on a FIFO or a
// device, and keeps it only when it is a regular file; a name opened to be
// made or emptied (O_CREAT, O_TRUNC) is never followed through a symbolic
// link, one read or updated in place is. Returns the descriptor,
// or -1; for something that is there but is not a regular file, also
// "PROG: NAME: not a regular file, not read" (or ", left as it is" for an
// output) on standard error, and errno EINVAL.
int open_regular(const std::string& name, int flags, mode_t mode = 0666);

// The same as a stdio stream, for the modes "r", "rb", "r+b" and "w"; null
// when not opened.
std::FILE* fopen_regular(const std::string& name, const char* mode);

// True when an output may take the name: nothing is there, or a regular file.
// Otherwise false, after the message of open_regular.
bool replaceable(const std::string& name);

// Before main: a standard descriptor that is closed is opened on /dev/null, read
// only for 1 and 2 and write only for 0, so that no file of the program's takes
// its number and any use of it still fails; then the descriptors open are
// noted. started_with(fd): whether fd is one of those (one the caller gave:
// a standard stream, "3>file", a pipe, a lock handed down), still leading to
// the file it led to; never one of the /dev/null ones.
bool started_with(int fd);
// The descriptors the program was started with that are open on the same file
// as the open descriptor fd.
std::vector<int> started_on_same_file(int fd);

// For an output the user named: when name is one of the program's own
// descriptors (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N) and the
// program was started with it, returns a duplicate of it, whatever it leads
// to; one the program was not started with (closed, or a file of its own
// since) is refused with "PROG: NAME: not a descriptor this program was
// started with, not written" and -1; when name leads, through links too,
// to a character device or a FIFO, opens that for writing (a FIFO once it has
// a reader) and returns the descriptor; -1 when it cannot be opened, or is no
// longer such a file once open. -2 for any other name, which is then written
// as every output is.
int open_device_output(const std::string& name);

// Makes the temporary file from tmpl (ending in "XXXXXX", changed in place)
// with the mode a plain create would give, and keeps track of it so that an
// interrupt removes it. The descriptor, or -1.
int temp_create(std::string& tmpl);

// Renames the temporary onto name, when name is replaceable; on any failure
// the temporary is removed. Either way it is no longer tracked. drop_old: an
// old regular file of the name is removed just before the rename (see
// OutFile::open). No interrupt is taken from that removal until the rename
// is done, so the name holds the old file or the whole new one.
bool temp_commit(const std::string& tmp, const std::string& name, bool drop_old = false);

// Removes the temporary and stops tracking it.
void temp_drop(const std::string& tmp);

// Runs a child so that an interrupt of this program reaches it: while the
// child runs, SIGINT, SIGTERM or SIGHUP sent to this program alone is passed
// on to it and waited for (it removes its own temporaries) before this
// program removes its own and ends by the same signal.
class ChildGuard {
 public:
  // Holds the interrupts back until started() tells the child's id.
  ChildGuard();
  ~ChildGuard();
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;
  // The signal mask the child must start with (the one before the guard).
  const sigset_t* child_mask() const { return &old_; }
  // pid: the child started, or -1 when it could not be; lets interrupts in.
  void started(pid_t pid);
  // Waits for the child's end; its wait status, or -1 on a failure of the wait.
  int wait();

 private:
  pid_t pid_ = -1;       // the child, -1 before started() and once reaped
  bool blocked_ = true;  // the interrupts still held back by the constructor
  sigset_t old_;         // the signal mask from before the guard
};

}  // namespace mosaic
