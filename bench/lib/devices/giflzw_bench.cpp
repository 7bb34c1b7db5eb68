// The system's GIF coder against giflib (EGifPutLine) on the same pictures,
// in the same run: best of several runs each, the time ratio, both file
// sizes, and both files decoded back to the same pixels.
#include <devices/giflzw.h>
#include <gif_lib.h>

#include "gifread.h"
#include "timing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

// A picture as one palette index per pixel, row after row, with the label printed in its row of
// the table.
struct Picture {
  const char *what;
  int w, h;
  std::vector<uint8_t> px;
};

// A chart page: pale background, black field, grey star kernels, text-like strokes.
Picture chart_page() {
  // Background index 14 with a field of 0 over rows and columns 39..551; disc centres lie in
  // 45..544 and radii in 1..4, so every disc stays inside the field. A disc's pixel is 16 + 80 (r²
  // - d²) / (r² + 1): for r = 2 the centre gives 80 and the rim 16.
  Picture p{"chart page 980 x 596", 980, 596, std::vector<uint8_t>(980 * 596, 14)};
  std::mt19937 rng(7);
  for (int y = 39; y < 552; ++y)
    for (int x = 39; x < 552; ++x) p.px[y * 980 + x] = 0;
  for (int k = 0; k < 600; ++k) {
    const int cx = 45 + rng() % 500, cy = 45 + rng() % 500, r = 1 + rng() % 4;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (dx * dx + dy * dy <= r * r)
          p.px[(cy + dy) * 980 + cx + dx] =
              uint8_t(16 + 80 * (r * r - dx * dx - dy * dy) / (r * r + 1));
  }
  // Thirty strokes of index 1 on rows 36, 54 .. 558 between columns 600 and 959, three pixels in
  // every five set.
  for (int line = 0; line < 30; ++line)
    for (int x = 600; x < 960; ++x)
      if ((x * 7 + line) % 5 < 3) p.px[(36 + 18 * line) * 980 + x] = 1;
  return p;
}

// A grey sky picture 2592 wide: smooth sky with noise and stars.
Picture grey_picture() {
  // A ramp from 60 at the left edge to about 73 at the right, plus noise of deviation 4, clamped
  // to the byte range.
  Picture p{"grey 2592 x 1944", 2592, 1944, std::vector<uint8_t>(2592 * 1944)};
  std::mt19937 rng(3);
  std::normal_distribution<float> noise(0, 4);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      p.px[size_t(y) * p.w + x] =
          uint8_t(std::clamp(60.0f + x / 200.0f + noise(rng), 0.0f, 255.0f));
  return p;
}

Picture random_bytes() {
  Picture p{"random bytes 1024 x 1024", 1024, 1024, std::vector<uint8_t>(1024 * 1024)};
  std::mt19937 rng(11);
  for (auto &v : p.px) v = uint8_t(rng());
  return p;
}

// GIF87a header: screen size low byte first, packed byte 0xF7 for a global table of 256 entries,
// then that table as 256 greys and an image descriptor at 0,0 without a local table, ending in the
// minimum code size 8.
void header(std::vector<uint8_t> &g, int w, int h) {
  const uint8_t head[13] = {
      'G',  'I', 'F', '8', '7', 'a', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8),
      0xF7, 0,   0};
  g.insert(g.end(), head, head + 13);
  for (int i = 0; i < 256; ++i) g.insert(g.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
  const uint8_t desc[11] = {
      ',', 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0, 8};
  g.insert(g.end(), desc, desc + 11);
}

// Ours: into a preallocated buffer through a memory FILE.
std::vector<uint8_t> ours(const Picture &p, std::vector<uint8_t> &space) {
  // The coder is static, so it is made once and reused by every timed call. It writes into the
  // caller's buffer; ftell gives the bytes written, which are copied after the header.
  static devices::LzwCoder lzw;
  std::vector<uint8_t> g;
  header(g, p.w, p.h);
  FILE *f = fmemopen(space.data(), space.size(), "wb");
  lzw.Start(f);
  for (int r = 0; r < p.h; ++r) lzw.Encode(p.px.data() + size_t(r) * p.w, size_t(p.w));
  lzw.Finish();
  const long n = std::ftell(f);
  std::fclose(f);
  g.insert(g.end(), space.begin(), space.begin() + n);
  return g;
}

struct Sink {
  std::vector<uint8_t> *buf;
  size_t n;
};

// giflib's write callback: appends each block at the sink's count and returns n to report every
// byte taken.
int put(GifFileType *g, const GifByteType *b, int n) {
  Sink *s = static_cast<Sink *>(g->UserData);
  std::memcpy(s->buf->data() + s->n, b, size_t(n));
  s->n += size_t(n);
  return n;
}

// giflib: the same palette and pixels, line by line.
std::vector<uint8_t> theirs(const Picture &p, std::vector<uint8_t> &space) {
  // giflib writes its own header from the map here, so both results are complete files;
  // EGifCloseFile writes the end and frees g, after which the map is freed.
  Sink s{&space, 0};
  int err = 0;
  GifFileType *g = EGifOpen(&s, put, &err);
  ColorMapObject *map = GifMakeMapObject(256, nullptr);
  for (int i = 0; i < 256; ++i) map->Colors[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
  EGifSetGifVersion(g, false);
  EGifPutScreenDesc(g, p.w, p.h, 8, 0, map);
  EGifPutImageDesc(g, 0, 0, p.w, p.h, false, nullptr);
  for (int r = 0; r < p.h; ++r)
    EGifPutLine(g, const_cast<GifPixelType *>(p.px.data() + size_t(r) * p.w), p.w);
  EGifCloseFile(g, &err);
  GifFreeMapObject(map);
  return std::vector<uint8_t>(space.begin(), space.begin() + s.n);
}

}  // namespace

int main() {
  const Picture pics[] = {chart_page(), grey_picture(), random_bytes()};
  std::printf("%-26s %10s %10s %7s %10s %10s %s\n", "picture", "ours ms", "giflib ms", "ratio",
              "ours B", "giflib B", "pixels");
  bool all_same = true;
  for (const Picture &p : pics) {
    // Output buffers are allocated once per picture outside the timed calls, twice the pixel count
    // plus 4096 bytes for each coder.
    std::vector<uint8_t> a_space(p.px.size() * 2 + 4096), b_space(p.px.size() * 2 + 4096);
    std::vector<uint8_t> a, b;
    const int runs = 7;
    double ta = 0, tb = 0;
    // Interleaved, so both see the same machine load.
    for (int round = 0; round < 3; ++round) {
      // Three rounds of best of seven, keeping the least, so each time is the best of 21 calls.
      const double x = bench::best_ms([&] { a = ours(p, a_space); }, runs);
      const double y = bench::best_ms([&] { b = theirs(p, b_space); }, runs);
      ta = round ? std::min(ta, x) : x;
      tb = round ? std::min(tb, y) : y;
    }
    // The pixels column reads identical only when both files decode and both give back the source
    // pixels; any difference makes the exit status 1.
    const DecodedGif da = decode_gif_memory(a), db = decode_gif_memory(b);
    const bool same = da.ok && db.ok && da.pixels == p.px && db.pixels == p.px;
    all_same = all_same && same;
    std::printf("%-26s %10.2f %10.2f %7.2f %10zu %10zu %s\n", p.what, ta, tb, ta / tb, a.size(),
                b.size(), same ? "identical" : "DIFFER");
  }
  return all_same ? 0 : 1;
}
