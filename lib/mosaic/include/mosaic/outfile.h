// The one writer of outputs: a file appears under its name only when whole.
// Part of the small guard library, so that the plot devices, which outside
// programs link without the rest of mosaic, write their plot files with it too.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace mosaic {

// An output written under a temporary name in the folder of its final name
// (".<own name>.tmp.XXXXXX") and renamed onto it only by commit(); dropped if
// never committed. The file gets the mode a plain create would give it. A
// device or FIFO that the user named (open_named) is written straight to.
class OutFile {
 public:
  OutFile() = default;
  ~OutFile() { drop(); }
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  // drop_old: commit() removes an old file of the name just before the rename,
  // with interrupts held back between the two, so that the file system does
  // not push a whole new image to disk first (for large outputs; small ones
  // keep the old file until the rename replaces it).
  // False (with the message of replaceable) when the name is taken by
  // something other than a regular file, or the temporary cannot be made.
  bool open(const std::string& final_name, bool drop_old = false);
  // The same for an output the user named: the program's own descriptor
  // (/dev/stdout, /dev/fd/N), whatever it leads to, or a character device or
  // FIFO that the name leads to, through links too, is written straight to,
  // without a temporary, as cp writes it; a write error on it fails commit().
  // A link to anything else is refused as by open.
  bool open_named(const std::string& name);
  bool write_all(const void* p, std::size_t n);
  bool write_all(std::string_view text) { return write_all(text.data(), text.size()); }
  // The output as a buffered stream, for writers that put it out in small
  // pieces (the plot devices); write_all then goes through it too. Null when
  // not open. A write error on it fails commit().
  std::FILE* stream();
  // Marks the output as not whole: commit() refuses it.
  void fail() { failed_ = true; }
  // Closes and renames; false (and nothing under the final name) on any failure.
  bool commit();
  // Closes and removes the temporary, if one is open; the output can be opened again.
  void drop();

 private:
  // Closes the file; false when what was written could not all be put out.
  bool close();

  std::string final_, tmp_;
  int fd_ = -1;
  std::FILE* fp_ = nullptr;  // the stream over fd_, once asked for
  bool failed_ = false;
  bool drop_old_ = false;
  bool direct_ = false;  // written straight to a device or FIFO: nothing to rename or remove
};

}  // namespace mosaic
