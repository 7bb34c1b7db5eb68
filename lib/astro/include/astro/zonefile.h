// The one reader of a catalogue held as zone files sorted by right ascension
// with an index of where each right-ascension bin begins: the star catalogue
// of the calibration and the star charts, and the u-band database of the
// u-band chart (records and index of its own layout). The readers differ only
// in the parameters below: what a short index and a missing zone file mean,
// and the records' layout; each keeps its own list and capacity.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace astro {

// What an index file shorter than the index means.
enum class ShortIndex {
  refuse,     // an error
  zero_fill,  // the entries beyond it are 0: those zones are read from their start
};

enum class IndexRead { ok, missing, short_file };

// read_index
//   Given:    path  index file (32-bit counts in host order); short_index
//   Returned: index  filled from the file (the first index.size() entries)
//             ok; missing when the file cannot be opened or is no regular
//             file; short_file when it holds fewer entries and short_index is
//             refuse
//   Notes:    an entry only tells where a zone's reading may start: 0, or any
//             entry below the true one, gives the same stars.
IndexRead read_index(const std::string& path, std::span<std::int32_t> index,
                     ShortIndex short_index);

// Record access to one zone file: sequential reads in chunks that grow with
// the reading, single-record probes for the start of a window, and a count of
// the bytes asked of the file.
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
  const unsigned char* record(long i) {
    if (i >= chunk_first_ && i < chunk_first_ + chunk_count_)
      return chunk_.data() + static_cast<std::size_t>(i - chunk_first_) * size_;
    return read_chunk(i);
  }

  // First record in [from, records()) whose key is not below lo, found by
  // bisection over the sorted records (key: the record's sort value). The
  // last few are read as the chunk that the reading goes on from.
  template <class Key>
  long first_not_below(long from, double lo, Key key) {
    long a = from, b = nrec_;
    while (b - a > chunk_records) {
      long m = a + (b - a) / 2;
      const unsigned char* p = probe(m);
      if (!p) return from;
      if (key(p) < lo)
        a = m + 1;
      else
        b = m;
    }
    for (; a < b; ++a) {
      const unsigned char* p = record(a);
      if (!p) return from;
      if (!(key(p) < lo)) break;
    }
    return a;
  }

  std::uint64_t bytes_read = 0;

  // Records per sequential read: few at first, so that the read past a short
  // window's end stays short; a reading that goes on takes a quarter of what it
  // has read in one go (the read past the end stays within a quarter of the
  // window), up to the most, so that a dense window costs few system calls.
  static constexpr long chunk_records = 32;
  static constexpr long chunk_most = 4096;

 private:
  const unsigned char* read_chunk(long i);
  const unsigned char* probe(long i);
  int fd_ = -1;                             // the open file, -1 before open
  int size_ = 0;                            // bytes per record
  long nrec_ = 0;                           // whole records in the file
  long chunk_first_ = 0, chunk_count_ = 0;  // records held in chunk_
  long run_ = 0;                            // records read in sequence before the chunk
  std::vector<unsigned char> chunk_;        // the sequential chunk
  std::vector<unsigned char> one_;          // the last probed record
};

// A right-ascension window over one zone file.
struct ZoneWindow {
  double lo = 0, hi = 0;  // hours; hi above 24 when the window crosses 0 h, and
                          // hi - lo of 24 or more for every right ascension
  long first = 0;         // index entry of lo's bin: records known to lie below lo
};

// Bytes a reading asked of the zone files, and bytes of the records that fell
// inside the catalogue window (the charts' benchmark ratios).
struct ZoneStats {
  std::uint64_t bytes_read = 0;
  std::uint64_t bytes_in_ra = 0;      // records inside the window's RA range
  std::uint64_t bytes_in_window = 0;  // ... and inside its declination range
};

// What a zone file that cannot be opened means.
enum class MissingZone {
  empty,   // a zone without stars
  refuse,  // the reading fails (the caller tells which file)
};

// read_window
//   Given:    file (open), w, ra  record -> right ascension in hours
//   Returned: visit(record, number, ra) for each record of the window in
//             reading order, its number counted from 1 in the file
//   Notes:    the reading starts at the first record not below lo, found by
//             bisection from w.first (an entry outside the file is not used),
//             and ends at the first record above hi; at the end of the file a
//             window goes on from record 0 once more, 24 hours lower (the part
//             that crosses 0 h). A window of every right ascension is read
//             once from record 0; with infinite bounds it takes every record.
template <class Ra, class Visit>
void read_window(ZoneFile& file, ZoneWindow w, Ra ra, Visit visit) {
  const long nrec = file.records();
  const bool whole = !(w.hi - w.lo < 24);
  long rec = 0;
  if (!whole) rec = file.first_not_below(w.first >= 0 && w.first <= nrec ? w.first : 0, w.lo, ra);
  bool restarted = whole;
  for (;;) {
    if (rec >= nrec) {
      // one restart reads what lies past 0 h; an empty file has nothing to restart into
      if (restarted || nrec == 0) return;
      restarted = true;
      w.lo -= 24;
      w.hi -= 24;
      rec = 0;
      continue;
    }
    const unsigned char* p = file.record(rec);
    if (!p) return;
    ++rec;
    const double a = ra(p);
    if (a > w.hi) return;
    if (a < w.lo) continue;
    visit(p, rec, a);
  }
}

// read_zone
//   Given:    path, record_size, w, missing, ra, visit as read_window
//   Returned: true after read_window over the file; for a file that cannot be
//             opened true with missing empty, else false
//             *bytes_read (when given) increased by the bytes asked of the file
template <class Ra, class Visit>
bool read_zone(const std::string& path, int record_size, const ZoneWindow& w, MissingZone missing,
               Ra ra, Visit visit, std::uint64_t* bytes_read = nullptr) {
  ZoneFile file;
  if (!file.open(path, record_size)) {
    return missing == MissingZone::empty;
  }
  read_window(file, w, ra, visit);
  if (bytes_read) *bytes_read += file.bytes_read;
  return true;
}

}  // namespace astro
