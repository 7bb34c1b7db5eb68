// Grey GIF writer: a grey palette of its own, pixels through the system's GIF
// coder, rows from the last to the first.
#include <preview/preview.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <devices/giflzw.h>

namespace preview {

bool togif(std::string& out, const unsigned char* data, int width, int height) {
  if (width < 1 || width > 65535 || height < 1 || height > 65535) return false;
  const std::size_t start = out.size();
  unsigned char grey[768];
  for (int i = 0; i < 768; ++i) grey[i] = static_cast<unsigned char>(i / 3);
  out += devices::gif_head(false, width, height, grey);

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
