// Record access to one zone file of a chart catalogue: sequential reads in
// small chunks, single-record probes for the start of a window, and a count
// of the bytes asked of the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace charts {

class ZoneFile {
 public:
  ZoneFile() = default;
  ZoneFile(const ZoneFile&) = delete;
  ZoneFile& operator=(const ZoneFile&) = delete;
  ~ZoneFile();

  // Opens path for reading; false when it cannot be opened. A partial record
  // at the end of the file is not counted.
  bool open(const std::string& path, int record_size);
  long records() const { return nrec_; }

  // Record i (0-based, below records()), read with the chunk it starts; null
  // when the read fails.
  const unsigned char* record(long i);

  // First record in [from, records()) whose key is not below lo, found by
  // bisection over the sorted records (key: the record's sort value).
  template <class Key>
  long first_not_below(long from, double lo, Key key) {
    long a = from, b = nrec_;
    while (a < b) {
      long m = a + (b - a) / 2;
      const unsigned char* p = probe(m);
      if (!p) return from;
      if (key(p) < lo)
        a = m + 1;
      else
        b = m;
    }
    return a;
  }

  std::uint64_t bytes_read = 0;

 private:
  const unsigned char* probe(long i);
  int fd_ = -1;
  int size_ = 0;
  long nrec_ = 0;
  long chunk_first_ = 0, chunk_count_ = 0;
  std::vector<unsigned char> chunk_;
  std::vector<unsigned char> one_;
};

}  // namespace charts
