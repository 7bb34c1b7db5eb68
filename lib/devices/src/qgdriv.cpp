// QGIF: a canvas of colour indices with a 19-pixel margin, written at every
// end of picture as a GIF89a file of its own: "pgplot.gif", then
// "pgplot1.gif" ... "pgplot9.gif", "pgplotA.gif" ... for the later pictures
// of the program run.
#include <devices/drivers.h>
#include <devices/giflzw.h>

#include "printer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace devices {
namespace {

struct Qgif {
  std::vector<unsigned char> buf;  // the canvas, ixdim bytes a row, row 0 at the top
  int ixdim = 2048, iydim = 2048;  // canvas width and height
  int imin = 19, jmin = 19;        // margin
  int imax = 2028, jmax = 2028;    // last column and row of the picture area
  long lenbuf = 0;                 // bytes of the current canvas in use
  unsigned char icol = 0;          // current colour index, kept across pictures
  int kp = 0;                      // pictures written in this program run
  bool open = false;               // opened, canvas allocated
  unsigned char ctable[256][3];    // the palette
  LzwCoder lzw;                    // the device's own coder
  PlotFile file;                   // the next picture's file, made ready before it is drawn
};

Qgif q;

constexpr long canvas_bytes = 2048L * 2048L;

long rnd(double v) { return static_cast<long>(v + 0.5); }

// Name of picture p (1 for the first of the run).
std::string picture_name(int p) {
  if (p == 1) return "pgplot.gif";
  // From the 73rd picture on the next character would not be printable.
  if (p > 72) return "pgplot" + std::to_string(p) + ".gif";
  const char c = static_cast<char>(p <= 10 ? 47 + p : 54 + p);
  return std::string("pgplot") + c + ".gif";
}

const unsigned char base_colours[16][3] = {
    {0, 0, 0},     {255, 255, 255}, {255, 0, 0},   {0, 255, 0},    {0, 0, 255},   {0, 255, 255},
    {255, 0, 255}, {255, 255, 0},   {255, 127, 0}, {127, 255, 0},  {0, 255, 127}, {0, 127, 255},
    {127, 0, 255}, {255, 0, 127},   {85, 85, 85},  {170, 170, 170}};

void set_palette() {
  std::memset(q.ctable, 0, sizeof q.ctable);
  std::memcpy(q.ctable, base_colours, sizeof base_colours);
  for (int k = 16; k <= 101; ++k)
    q.ctable[k][0] = q.ctable[k][1] = q.ctable[k][2] =
        static_cast<unsigned char>(255 * (k - 1) / 100);
}

void put(long index, double v) {
  if (index >= 0 && index < q.lenbuf) q.buf[index] = static_cast<unsigned char>(rnd(v));
}

// n values from canvas column col of canvas row row on, one a pixel; a run
// longer than the row goes on at the start of the next row. Values that fall
// left of the canvas or outside its rows are dropped.
void put_run(long row, long col, const float *v, long n) {
  const long first = std::max(0L, row * q.ixdim);
  long index = row * q.ixdim + col;
  for (long i = 0; i < n && index < q.lenbuf; ++i, ++index)
    if (index >= first) q.buf[index] = static_cast<unsigned char>(rnd(v[i]));
}

void gif01(bool is_line, const float *rbuf) {
  const long a1 = q.imin + rnd(rbuf[0]), b1 = q.jmax - rnd(rbuf[1]);
  long n = 0;
  float da = 0, db = 0;
  if (is_line) {
    const long a2 = q.imin + rnd(rbuf[2]), b2 = q.jmax - rnd(rbuf[3]);
    n = std::max(std::labs(a2 - a1), std::labs(b2 - b1)) + 1;
    da = static_cast<float>(a2 - a1) / static_cast<float>(n);
    db = static_cast<float>(b2 - b1) / static_cast<float>(n);
  }
  float a = static_cast<float>(a1), b = static_cast<float>(b1);
  for (long k = 0; k <= n; ++k) {
    const long col = rnd(a), row = rnd(b);
    // Outside the canvas nothing is drawn (not even on a neighbouring row).
    if (col >= 0 && col < q.ixdim && row >= 0) put(row * q.ixdim + col, q.icol);
    a += da;
    b += db;
  }
}

// Writes the current picture into its own file; false when it could not.
bool gif04() {
  const int p = q.kp + 1;
  const std::string name = picture_name(p);
  std::printf("%d*%d  %s\n", q.ixdim, q.iydim, name.c_str());
  std::fflush(stdout);
  PlotFile &f = q.file;
  if (!f.fp() && !f.create(name)) {
    std::printf("cannot open file: %s\n", name.c_str());
    return false;
  }
  q.kp = p;
  set_palette();
  const std::string head = gif_head(true, q.ixdim, q.iydim, &q.ctable[0][0]);
  f.write(head.data(), head.size());
  q.lzw.Start(f.fp());
  for (int r = 0; r < q.iydim; ++r)
    q.lzw.Encode(q.buf.data() + static_cast<long>(r) * q.ixdim, q.ixdim);
  if (!q.lzw.Finish()) f.fail();
  if (!f.commit()) {
    std::printf("cannot write file: %s\n", name.c_str());
    return false;
  }
  return true;
}

void begin_picture(const float *rbuf) {
  const long w = rnd(rbuf[0]), h = rnd(rbuf[1]);
  q.ixdim = static_cast<int>(w + 2 * q.imin + 1);
  q.imax = q.ixdim - q.imin - 1;
  q.iydim = static_cast<int>(h + 2 * q.jmin + 1);
  q.jmax = q.iydim - q.jmin - 1;
  q.lenbuf = (q.ixdim > 0 && q.iydim > 0) ? static_cast<long>(q.ixdim) * q.iydim : 0;
  // A view surface larger than the canvas grows the canvas; GIF sizes stop at 65535.
  if (q.ixdim > 65535 || q.iydim > 65535) {
    std::printf(" picture too large for a GIF: %d*%d\n", q.ixdim, q.iydim);
    q.lenbuf = 0;
  }
  if (static_cast<long>(q.buf.size()) < q.lenbuf) {
    try {
      q.buf.resize(static_cast<std::size_t>(q.lenbuf));
    } catch (const std::bad_alloc &) {
      std::printf(" memory alloc fail\n");
      q.lenbuf = 0;
    }
  }
  if (q.lenbuf > 0) std::fill(q.buf.begin(), q.buf.begin() + q.lenbuf, 0);
}

}  // namespace
}  // namespace devices

extern "C" void qgdriv_(const int *ifunc, float *rbuf, int *nbuf, char *chr, int *lchr,
                        size_t chr_len) {
  using namespace devices;
  // Texts are zero-terminated when the caller's field has room for it.
  auto text = [&](const char *s) {
    const std::size_t n = std::strlen(s), k = std::min(n, chr_len);
    std::memcpy(chr, s, k);
    if (k < chr_len) chr[k] = '\0';
    *lchr = static_cast<int>(n);
  };
  switch (*ifunc) {
    case 1: text("QGIF    (quorl, GIF,2k*2k, pgpap(maxx,maxy))"); return;
    case 2: answer(rbuf, nbuf, {0, 2048, 0, 2048, 0, 102}); return;
    case 3: answer(rbuf, nbuf, {75, 75, 1}); return;
    case 4: {
      const std::size_t k = std::min<std::size_t>(10, chr_len);
      std::memcpy(chr, "HNNNNNNNNN", k);
      *lchr = 10;
      return;
    }
    case 5: text("pgplot.gif"); return;
    case 6:
      answer(rbuf, nbuf,
             {0, static_cast<float>(q.imax - q.imin), 0, static_cast<float>(q.jmax - q.jmin)});
      return;
    case 7: answer(rbuf, nbuf, {1}); return;
    case 8:
    case 16:
    case 18:
    case 21: return;
    case 9:
      // The canvas is made at opening; each picture's file at its end, so
      // a later opening never empties an earlier picture's file.
      q.ixdim = q.iydim = 2048;
      q.imin = q.jmin = 19;
      q.imax = q.jmax = 2028;
      try {
        q.buf.assign(static_cast<std::size_t>(canvas_bytes), 0);
      } catch (const std::bad_alloc &) {
        std::printf(" memory alloc fail\n");
        q.buf.clear();
        q.buf.shrink_to_fit();
        rbuf[0] = 1;
        rbuf[1] = 0;
        *nbuf = -1;
        return;
      }
      q.lenbuf = canvas_bytes;
      // The first picture's file is made now, so that a folder that cannot
      // take it fails the opening.
      if (!q.file.create(picture_name(q.kp + 1))) {
        std::printf("cannot open file: %s\n", picture_name(q.kp + 1).c_str());
        q.buf.clear();
        q.buf.shrink_to_fit();
        q.lenbuf = 0;
        rbuf[0] = 1;
        rbuf[1] = 0;
        *nbuf = -1;
        return;
      }
      q.open = true;
      rbuf[0] = 0;
      rbuf[1] = 1;
      return;
    case 10:
      q.file.discard();  // made for a picture that never came
      q.buf.clear();
      q.buf.shrink_to_fit();
      q.lenbuf = 0;
      q.open = false;
      return;
    case 11:
      if (q.open) begin_picture(rbuf);
      return;
    case 12:
    case 13: gif01(*ifunc == 12, rbuf); return;
    case 14:
      if (q.open && q.lenbuf > 0) gif04();
      return;
    case 15: {
      const unsigned k = static_cast<unsigned>(rnd(rbuf[0])) & 0xFFu;
      q.icol = static_cast<unsigned char>(k <= 102 ? k : 1);
      return;
    }
    case 26:
      // A row longer than the canvas row goes on at the start of the next.
      put_run(q.jmax - rnd(rbuf[1]), q.imin + rnd(rbuf[0]), rbuf + 2, *nbuf - 2);
      return;
    case 27: {
      const long a = rnd(rbuf[0]), b = rnd(rbuf[1]), n = *nbuf - 2;
      for (long i = 0; i < n; ++i) put_run(b + i, a, rbuf + 2 + i * n, n);
      return;
    }
    default:
      std::fprintf(stderr, "Unimplemented function in GIF device driver: %d\n", *ifunc);
      *nbuf = -1;
      return;
  }
}
