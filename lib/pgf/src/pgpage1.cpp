// pgpage1_: the plotting library's page advance without its prompt, so that
// a program can turn the pages of an interactive device without waiting for
// the user. Works on the library's own per-device state (common /PGPLT1/).
#include <pgf/pgf.h>

#include <cstddef>

extern "C" {

// The library's per-device state, eight devices, indexed by PGID (1 to 8).
// Only the members the page advance uses are named; the offsets are those of
// the library as built (pinned by the tests against its public inquiries).
extern unsigned char pgplt1_[];

int pgnoto_(const char *rtn, size_t len);
void grterm_();
void grpage_();
void pgqvp_(const int *units, float *x1, float *x2, float *y1, float *y2);
void grsize_(const int *ident, float *xszdef, float *yszdef, float *xszmax, float *yszmax,
             float *xperin, float *yperin);
void pgsch_(const float *size);
void pgsvp_(const float *x1, const float *x2, const float *y1, const float *y2);
void grqtyp_(char *type, int *inter, size_t len);
void grbpic_();
void pgvw_();
}

namespace {

// Byte offset of element (1) of each per-device array of /PGPLT1/.
enum : std::size_t {
  PGADVS = 0x24,
  PGNX = 0x44,
  PGNY = 0x64,
  PGNXC = 0x84,
  PGNYC = 0xa4,
  PGXPIN = 0xc4,
  PGYPIN = 0xe4,
  PGXSZ = 0x144,
  PGYSZ = 0x164,
  PGXOFF = 0x184,
  PGYOFF = 0x1a4,
  PGXVP = 0x1c4,
  PGYVP = 0x1e4,
  PGPRMP = 0x35c,
  PGCHSZ = 0x3bc,
  PGROWS = 0x3fc,
  PGPFIX = 0x4e4,
};

int &pgid() { return *reinterpret_cast<int *>(pgplt1_); }
template <class T>
T &at(std::size_t array) {
  return *reinterpret_cast<T *>(pgplt1_ + array + 4 * (pgid() - 1));
}
int &i4(std::size_t array) { return at<int>(array); }
float &r4(std::size_t array) { return at<float>(array); }

}  // namespace

extern "C" void pgpage1_() {
  if (pgnoto_("PGPAGE", 6)) return;

  // Next panel, row by row or column by column.
  int &nxc = i4(PGNXC), &nyc = i4(PGNYC);
  const int nx = i4(PGNX), ny = i4(PGNY);
  if (i4(PGROWS)) {
    if (++nxc > nx) {
      nxc = 1;
      if (++nyc > ny) nyc = 1;
    }
  } else {
    if (++nyc > ny) {
      nyc = 1;
      if (++nxc > nx) nxc = 1;
    }
  }

  if (nxc == 1 && nyc == 1) {
    // A new page: where the library would prompt, only flush.
    if (i4(PGADVS) == 1 && i4(PGPRMP)) grterm_();
    grpage_();
    if (!i4(PGPFIX)) {
      static const int ndc = 0;
      float x1, x2, y1, y2, xdef, ydef, xmax, ymax;
      pgqvp_(&ndc, &x1, &x2, &y1, &y2);
      grsize_(&pgid(), &xdef, &ydef, &xmax, &ymax, &r4(PGXPIN), &r4(PGYPIN));
      r4(PGXSZ) = xdef / static_cast<float>(i4(PGNX));
      r4(PGYSZ) = ydef / static_cast<float>(i4(PGNY));
      pgsch_(&r4(PGCHSZ));
      pgsvp_(&x1, &x2, &y1, &y2);
    }
    char type[16];
    int inter = 0;
    grqtyp_(type, &inter, sizeof type);
    if (inter) grbpic_();
  }

  r4(PGXOFF) = r4(PGXVP) + static_cast<float>(i4(PGNXC) - 1) * r4(PGXSZ);
  r4(PGYOFF) = r4(PGYVP) + static_cast<float>(i4(PGNY) - i4(PGNYC)) * r4(PGYSZ);
  pgvw_();
  i4(PGADVS) = 1;
  grterm_();
}
