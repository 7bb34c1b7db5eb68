// Driving a plot device by its opcodes, in a fresh working directory.
#pragma once
#include <devices/drivers.h>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tmpdir.h"

using Driver = void (*)(const int *, float *, int *, char *, int *, size_t);

struct Reply {
  std::vector<float> rbuf;
  int nbuf = 0;
  std::string chr;  // the whole field handed over
  int lchr = 0;
};

// One driver call; rbuf is given room for what the opcode returns.
inline Reply call(Driver f, int op, std::vector<float> r = {}, const std::string &text = "",
                  size_t field = 64, int nbuf = -1) {
  Reply out;
  out.nbuf = nbuf >= 0 ? nbuf : static_cast<int>(r.size());
  r.resize(std::max<size_t>(r.size(), 8), -99);
  out.chr.assign(field, '#');
  out.chr.replace(0, std::min(text.size(), field), text.substr(0, field));
  out.lchr = static_cast<int>(text.size());
  f(&op, r.data(), &out.nbuf, out.chr.data(), &out.lchr, field);
  out.rbuf = r;
  return out;
}

// Opens the device on the file, draws one picture of the view surface
// (xmax, ymax) with the calls given, closes it.
struct Op {
  int op;
  std::vector<float> r;
};

inline void picture(Driver f, const std::string &file, float xmax, float ymax,
                    const std::vector<Op> &ops) {
  Reply o = call(f, 9, {}, file);
  ASSERT_EQ(o.rbuf[1], 1.0f) << file;
  call(f, 11, {xmax, ymax});
  for (const Op &op : ops) {
    Reply r = call(f, op.op, op.r);
    ASSERT_NE(r.nbuf, -1) << "opcode " << op.op;
  }
  call(f, 14);
  call(f, 10);
}

inline std::vector<unsigned char> slurp(const std::string &name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Standard output and error of fn run in a child process (the plotting library's
// warnings go through its own Fortran output, to standard output).
inline std::string child_output(void (*fn)()) {
  char name[] = "/tmp/devices_stderr_XXXXXX";
  int fd = mkstemp(name);
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    fn();
    exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(fd);
  std::vector<unsigned char> b = slurp(name);
  std::remove(name);
  return std::string(b.begin(), b.end());
}

using InTmp = InTmpDir;
