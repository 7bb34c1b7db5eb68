// Independent GIF reading for the device tests: giflib's decoder.
#pragma once
#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// ok stays false unless giflib opens the bytes, reads them whole and finds at least one image; the
// img_ fields and pixels describe only the first image, while width and height come from the
// screen descriptor.
struct DecodedGif {
  bool ok = false;
  int width = 0, height = 0;  // logical screen
  int img_width = 0, img_height = 0;
  std::vector<uint8_t> palette;  // 3 bytes per entry
  std::vector<uint8_t> pixels;   // img_width * img_height, top row first
};

// giflib pulls bytes through the read callback from the Src cursor passed as user data, so no file
// is needed; when the open fails, or the file has no image, the default DecodedGif comes back with
// ok false.
inline DecodedGif decode_gif_memory(const std::vector<uint8_t> &bytes) {
  struct Src {
    const std::vector<uint8_t> *b;
    size_t pos;
  } src{&bytes, 0};
  auto rd = [](GifFileType *g, GifByteType *dst, int n) -> int {
    auto *s = static_cast<Src *>(g->UserData);
    // The count is clamped to the bytes left, so a truncated file gives giflib a short read rather
    // than a read past the end of the vector.
    size_t k = std::min<size_t>(static_cast<size_t>(n), s->b->size() - s->pos);
    std::memcpy(dst, s->b->data() + s->pos, k);
    s->pos += k;
    return static_cast<int>(k);
  };
  DecodedGif d;
  int err = 0;
  GifFileType *g = DGifOpen(&src, rd, &err);
  if (!g) return d;
  if (DGifSlurp(g) == GIF_OK && g->ImageCount >= 1) {
    d.ok = true;
    d.width = g->SWidth;
    d.height = g->SHeight;
    const SavedImage &im = g->SavedImages[0];
    d.img_width = im.ImageDesc.Width;
    d.img_height = im.ImageDesc.Height;
    // The size_t cast keeps the width-by-height product out of int arithmetic.
    d.pixels.assign(im.RasterBits, im.RasterBits + static_cast<size_t>(d.img_width) * d.img_height);
    // The palette comes only from the global colour map; a GIF that has only a local map leaves it
    // empty.
    if (g->SColorMap)
      for (int i = 0; i < g->SColorMap->ColorCount; ++i) {
        d.palette.push_back(g->SColorMap->Colors[i].Red);
        d.palette.push_back(g->SColorMap->Colors[i].Green);
        d.palette.push_back(g->SColorMap->Colors[i].Blue);
      }
  }
  DGifCloseFile(g, &err);
  return d;
}

// A file that cannot be opened leaves b empty, and decoding the empty vector reports ok false.
inline DecodedGif decode_gif_file(const std::string &name) {
  std::vector<uint8_t> b;
  if (FILE *f = std::fopen(name.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
  }
  return decode_gif_memory(b);
}
