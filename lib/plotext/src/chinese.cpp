// Chinese text: GB2312 codes drawn dot by dot from 24 x 24 and 48 x 48 bitmap
// fonts, sized in 1/300 inch so the characters keep their size on every device.
#include <plotext/hanfile.h>
#include <plotext/plotext.h>

#include <devices/drivers.h>
#include <settings.h>

#include "pglib.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace plotext {
namespace {

struct Font : HanFile {
  std::vector<unsigned char> memory;  // the whole record, once loaded
  bool loaded = false;                // memory holds the file
};

Font han24{han24_file, {}};
Font han48{han48_file, {}};

// Reads the font at its first use; what went wrong when the file is missing
// or short (the font stays unread), empty once it is loaded.
std::string load(Font &f, const std::string &dir) {
  if (f.loaded) return {};
  const std::string path = dir + "/" + f.name;
  std::FILE *in = std::fopen(path.c_str(), "rb");
  if (!in) return "cannot open the font " + path + ": " + std::strerror(errno);
  f.memory.resize(f.record);
  const std::size_t got = std::fread(f.memory.data(), 1, f.record, in);
  std::fclose(in);
  if (got != f.record)
    return "the font " + path + " holds " + std::to_string(got) + " bytes, not " +
           std::to_string(f.record);
  f.loaded = true;
  return {};
}

// The current device through the device table.
void device(int op, float *rbuf, int *nbuf) {
  char chr[1] = {' '};
  int lchr = 0;
  grexec_(&grcm00_.grgtyp, &op, rbuf, nbuf, chr, &lchr, 0);
}

// Glyph of index g unpacked into out (n x n bytes, column fastest); the
// bytes of the last "han.48" glyph past the record read as blank.
void unpack(const Font &f, int g, unsigned char *out) {
  std::vector<unsigned char> glyph(f.glyph_bytes, 0);
  const std::size_t at = static_cast<std::size_t>(g - 1) * f.glyph_bytes;
  if (at < f.record)
    std::memcpy(glyph.data(), f.memory.data() + at, std::min(f.glyph_bytes, f.record - at));
  if (f.n == 24)
    t_ch_24__(glyph.data(), out);
  else
    t_ch_48__(glyph.data(), out);
}

}  // namespace

std::string chinese(int font, float x, float y, const int *codes, int n, int j1, int j2,
                    const std::string &font_dir) {
  Font &f = font == 48 ? han48 : han24;
  if (std::string err = load(f, font_dir); !err.empty()) return err;
  float xmax, ymax;
  pg_size__(&xmax, &ymax);
  static const int world = 0;
  float xd, yd;
  grtxy0_(&world, &x, &y, &xd, &yd);
  float x0 = nint_real(xd), y0 = nint_real(yd);

  float rbuf[6] = {};
  int nbuf = 0;
  device(3, rbuf, &nbuf);
  // 1/300 inch units in a device pixel; finer than 600 dpi still one dot.
  const int px = std::max(1, nint(300.0f / rbuf[0])), py = std::max(1, nint(300.0f / rbuf[1]));
  const float rpx = 1.0f / static_cast<float>(px), rpy = 1.0f / static_cast<float>(py);

  const int size = f.n;
  int s, cx = 1, cy = 1;  // 24: font pixel in 1/300 inch, dots a block
  float dx = 0, dy = 0;   // 48: device pixels a font pixel
  if (font == 48) {
    const int m = j1 == 0 ? 1 : std::abs(j1);
    s = m;
    dx = static_cast<float>(m) / static_cast<float>(px);
    dy = static_cast<float>(m) / static_cast<float>(py);
  } else {
    s = (j1 >= 1 && j1 <= 6) ? j1 : std::max({px, py, 2});
    cx = (s + px - 1) / px;
    cy = (s + py - 1) / py;
  }
  // Offset along x (across = i or r) and y of font pixel k, dot a / b.
  auto ox = [&](int k, int a) {
    return font == 48 ? static_cast<float>(k - 1) * dx
                      : static_cast<float>((k - 1) * s + a * px) * rpx;
  };
  auto oy = [&](int k, int b) {
    return font == 48 ? static_cast<float>(k - 1) * dy
                      : static_cast<float>((k - 1) * s + b * py) * rpy;
  };
  const int cell = size + 1;  // the glyph and one pixel of spacing
  const float adv_x =
      font == 48 ? static_cast<float>(cell) * dx : static_cast<float>(cell * s) * rpx;
  const float adv_y =
      font == 48 ? static_cast<float>(cell) * dy : static_cast<float>(cell * s) * rpy;

  std::vector<unsigned char> g(static_cast<std::size_t>(size) * size);
  for (int c = 0; c < n; ++c) {
    const int index = n_lib__(&codes[c]);
    if (index > 0) {  // index 0: no glyph, only the advance
      unpack(f, index, g.data());
      for (int r = size; r >= 1; --r)
        for (int i = 1; i <= size; ++i) {
          if (!g[static_cast<std::size_t>(r - 1) * size + (i - 1)]) continue;
          for (int b = 0; b < cy; ++b)
            for (int a = 0; a < cx; ++a) {
              float xx, yy;
              if (j2 == 0) {
                xx = x0 + ox(i, a);
                yy = y0 + oy(size + 1 - r, b);
              } else if (j2 > 0) {
                xx = x0 + ox(r, a);
                yy = y0 + oy(i, b);
              } else {
                xx = x0 + ox(i, a);
                yy = y0 - oy(r, b);
              }
              pg_dot__(&xx, &yy, &xmax, &ymax);
            }
        }
    }
    pgebuf_();
    if (j2 == 0)
      x0 = nint_real(x0 + adv_x);
    else if (j2 > 0)
      y0 += adv_y;
    else
      y0 -= adv_y;
  }
  return {};
}

}  // namespace plotext

namespace {

// The by-reference entries have no way to answer: a font that cannot be read
// is the plotting library's warning, and nothing is drawn.
void chinese_or_warn(int font, const float *x, const float *y, const int *codes, const int *n,
                     const int *j1, const int *j2) {
  const std::string err =
      plotext::chinese(font, *x, *y, codes, *n, *j1, *j2, settings::plotdata_dir());
  if (!err.empty()) {
    const std::string text = "Chinese text: " + err;
    grwarn_(text.data(), text.size());
  }
}

}  // namespace

extern "C" {

void pgxchinese_(const float *x, const float *y, const int *codes, const int *n, const int *j1,
                 const int *j2) {
  chinese_or_warn(24, x, y, codes, n, j1, j2);
}

void pg4chinese_(const float *x, const float *y, const int *codes, const int *n, const int *j1,
                 const int *j2) {
  chinese_or_warn(48, x, y, codes, n, j1, j2);
}

int n_lib__(const int *code) {
  const int cell = *code % 100, row = *code / 100;
  if (cell > 94) return 0;
  const int index = (row - 1) * 94 + cell;
  return index < 0 || index > plotext::kHanGlyphs ? 0 : index;
}

int n_code__(const int *index) { return ((*index - 1) / 94) * 100 + ((*index - 1) % 94) + 101; }

void t_ch_24__(const unsigned char *glyph, unsigned char *out) {
  for (int r = 0; r < 24; ++r)
    for (int i = 0; i < 24; ++i) out[r * 24 + i] = (glyph[r * 3 + i / 8] >> (7 - i % 8)) & 1;
}

void t_ch_48__(const unsigned char *glyph, unsigned char *out) {
  static const unsigned char mask[8] = {128, 64, 32, 16, 8, 4, 2, 1};
  for (int band = 0; band < 6; ++band)
    for (int r = 0; r < 48; ++r)
      for (int k = 0; k < 8; ++k)
        out[r * 48 + band * 8 + k] = (glyph[band * 48 + r] & mask[k]) ? 1 : 0;
}

void pg_size__(float *xmax, float *ymax) {
  float rbuf[6] = {};
  int nbuf = 0;
  plotext::device(6, rbuf, &nbuf);
  *xmax = rbuf[1];
  *ymax = rbuf[3];
}

void pg_dot__(const float *x, const float *y, const float *xmax, const float *ymax) {
  if (!(*x >= 0 && *x <= *xmax && *y >= 0 && *y <= *ymax)) return;  // NaN too
  float rbuf[2] = {*x, *y};
  int nbuf = 2;
  plotext::device(13, rbuf, &nbuf);
}
}
