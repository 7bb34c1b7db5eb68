// Grey GIF writer: header and grey palette of its own, pixels through the
// system's GIF coder, rows from the last to the first.
#include <preview/preview.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <devices/giflzw.h>

namespace preview {

namespace {

void put16(std::string& out, int v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}

}  // namespace

bool togif(std::string& out, const unsigned char* data, int width, int height) {
  if (width < 1 || width > 65535 || height < 1 || height > 65535) return false;
  const std::size_t start = out.size();
  out += "GIF87a";
  put16(out, width);
  put16(out, height);
  out += '\xf7';  // global table of 256 entries, 8 bits of colour resolution
  out += '\0';    // background colour index
  out += '\0';    // pixel aspect ratio
  for (int i = 0; i < 256; ++i) out.append(3, static_cast<char>(i));
  out += ',';
  put16(out, 0);
  put16(out, 0);
  put16(out, width);
  put16(out, height);
  out += '\0';    // no local table, not interlaced
  out += '\x08';  // minimum code size

  // The coder writes to a file handle: one in memory, taken over when whole.
  char* buf = nullptr;
  std::size_t len = 0;
  std::FILE* f = open_memstream(&buf, &len);
  bool ok = f != nullptr;
  if (ok) {
    auto lzw = std::make_unique<devices::LzwCoder>();
    lzw->Start(f);
    for (int r = height - 1; r >= 0; --r)
      lzw->Encode(data + static_cast<std::size_t>(r) * width, width);
    ok = lzw->Finish();
    ok = std::fclose(f) == 0 && ok;
    if (ok) out.append(buf, len);
  }
  std::free(buf);
  if (!ok) out.resize(start);
  return ok;
}

}  // namespace preview
