// Small file and text helpers of the generator.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include <mosaic/outfile.h>

namespace synth {

std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string kv(const std::string& key, const std::string& value);  // "key = value\n"

// Command-line values: the whole text a finite number / an unsigned decimal.
bool parse_double(const char* s, double& v);
bool parse_u64(const char* s, uint64_t& v);
// A field "RA_HOURS,DEC_DEG[,RADIUS_DEG[,PMRA,PMDEC]]": the count of numbers read into f in
// that order (each read whole), 0 when one is not a number or more than five stand there.
struct Field;
int parse_field(const char* s, Field& f);
// "synthsky: msg" on standard error; returns the failing status 1.
int fail(const std::string& msg);

bool read_file(const std::string& path, std::string& data, std::string& err);
bool write_file_atomic(const std::string& path, const std::string& data, std::string& err);

// Output written under a temporary name in the same folder and renamed by commit(); a file that
// is not committed is removed, so no half-written output ever carries the final name. The
// system's own output writer (mosaic::OutFile) as a stream, with the reason of a failure kept.
class AtomicFile {
 public:
  explicit AtomicFile(const std::string& path);
  bool ok() const { return f_ != nullptr && !failed_; }
  bool write(const void* p, size_t n);
  bool commit(std::string& err);
  const std::string& error() const { return err_; }

 private:
  mosaic::OutFile out_;  // the output, under its temporary name until commit()
  std::string path_;     // the final name
  std::string err_;      // why it failed: the name and the system's reason
  FILE* f_ = nullptr;    // out_'s stream while open
  bool failed_ = false;  // a write failed: commit() refuses it
};

}  // namespace synth
