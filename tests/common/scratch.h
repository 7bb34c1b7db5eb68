// A scratch folder for one fuzz input: made fresh in the temporary folder and removed, with
// all it holds, when the input is done, so that a fuzz run leaves nothing behind.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class Scratch {
 public:
  Scratch() {
    std::string t = (std::filesystem::temp_directory_path() / "fuzz.XXXXXX").string();
    if (!mkdtemp(t.data())) std::abort();
    dir_ = t;
  }
  ~Scratch() {
    std::error_code e;
    std::filesystem::remove_all(dir_, e);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};
