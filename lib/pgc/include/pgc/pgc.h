// pgc: first half of the shared library.
//
// Direct-argument routines live in namespace pgc (so pgc::index and pgc::stop
// never clash with the C library's routines of the same names). Routines whose
// names end in '_' keep the by-reference calling style: extern "C", every
// argument a pointer, and a trailing size_t length for each text argument that
// is a blank-padded field.
#pragma once

#include <cstddef>

namespace pgc {

// ---- header cards and byte order -------------------------------------------

// Index (from 0) of the first of cards 0 .. n-1 whose bytes 0-7 equal key byte
// for byte; n when none does, 0 when n <= 0. head holds 80-byte cards back to
// back; key must give 8 readable bytes (a shorter zero-terminated key matches
// no blank-filled card, its zero byte is compared too).
int indexpos(const char* head, const char* key, int n);
inline int indexpos(const char (*head)[80], const char* key, int n) {
  return indexpos(&head[0][0], key, n);
}
// indexpos over exactly 72 cards: 0..71, or 72 when the keyword is absent.
int c_indexpos(const char* head, const char* key);
inline int c_indexpos(const char (*head)[80], const char* key) {
  return c_indexpos(&head[0][0], key);
}

// In-place byte reversal of every complete 2- or 4-byte group among the first
// nbyte bytes; their own inverses. nbyte is a count of bytes, not pixels.
void swap2(void* a, int nbyte);
void swap4(void* a, int nbyte);

// Position of the first ch in a before its zero; -1 when absent.
int index(const char* a, char ch);
// Smallest position at which a begins with the whole of b; -1 when none or b is empty.
int nindex(const char* a, const char* b);
// Writes s and a newline on standard output and ends the program with status 0.
[[noreturn]] void stop(const char* s);
// Size in bytes of the named file; 0 when it cannot be opened.
int file_size(const char* name);

// ---- histogram sky statistics ----------------------------------------------

// Histogram of n1*n2 16-bit samples (value v in bin v + 101, -101 <= v <= 32665),
// then histat: peak in sample units, sigm its width. With no sample counted the
// result is peak 0, sigm 1.
void white_black(const short* map, int n1, int n2, float* peak, float* sigm);
// The worker of white_black; hist must hold 32767 counts (cleared here).
void white_black_1(const short* map, int n1, int n2, float* peak, float* sigm, int* hist);
// Peak (position minus 1) and width (bins, at least 1) of the counts in
// ihist[1..n] (ihist[0] may be read as well). A histogram without counts
// (or n < 1) gives xpeak 0, sigma 1.
void histat(const int* ihist, float* xpeak, float* sigma, int n);
// Least-squares parabola through (x, a[x]), x = 1..n (a[0] unused).
void parbol(const float* a, int n, float* xpeak, float* sigma);
// Gaussian elimination; a is 25 x 25 with element (r, k) at a[25 r + k],
// rows/columns 1..n used (n <= 24); b[1..n] replaced by the solution.
void solve(float* a, float* b, int n);

// ---- wavelet ----------------------------------------------------------------

// One Daubechies-4 level over a[0..n-1]: forward (isign >= 0) or inverse.
void daub4(float* a, int n, int isign);

// ---- text, angles and dates -------------------------------------------------

// Ecliptic longitude (0..360) and latitude in degrees of (ra, dec) in radians.
void ad_lb(float al4, float de4, float* pl, float* pb);
// Sexagesimal text of aa into cc (12 bytes, never more): k = 1 sign HH:MM:SS.T,
// k = 0 sign DD:MM:SS, k = 2 DDD:MM:SS without sign.
void toms(float aa, char* cc, int k);

// ---- FITS readers -------------------------------------------------------------

// Why a reader read nothing.
enum class FitsRead {
  ok,
  missing,    // the file cannot be opened for update
  no_image,   // no BITPIX or NAXIS1 where looked for, no END in time, a size below 0
  too_large,  // larger than the caller's buffer
};
// readfits_ (below) on a zero-terminated name, abytes the size of a in bytes.
FitsRead readfits(const char* name, void* a, long long abytes, int* n1, int* n2);
// readcn_ (below) on a zero-terminated name; n above 2048 is too_large.
FitsRead readcn(const char* name, float* map, int ix, int iy, int n);

}  // namespace pgc

extern "C" {

// Size of the file named by the blank-ended field name (at most 79 characters
// and name_len) into *flen; 0 when it cannot be opened.
void filesize_(const char* name, int* flen, std::size_t name_len);
// One "." on standard output, flushed at once.
void dispdot_(void);

// Reads a 2-D FITS image into a. The caller gives the size of a in bytes as
// *abytes; an image of NAXIS1 x NAXIS2 x |BITPIX|/8 bytes that does not fit is
// refused (message, n1 = n2 = 0, nothing read). n1, n2 are 0 when nothing was read.
// pgc::readfits answers why instead of a message.
void readfits_(const char* f1, void* a, int* n1, int* n2, const long long* abytes,
               std::size_t f1_len);
// Window of n rows of n floats from (ix, iy) (from 0) of a 2048-column float
// image; map must hold n*n floats. n above 2048 (the row buffer) is refused
// with a message; pgc::readcn answers instead.
void readcn_(const char* f1, float* map, int* ix, int* iy, int* n, std::size_t f1_len);
// 101 x 101 float window about (ix, iy) (from 1), turned by 180 degrees.
void readcc_(const char* f1, float* map, int* ix, int* iy, std::size_t f1_len);
// 101 x 101 window about (ix, iy) (from 1) of a float image, scaled to 16 bits.
void readc_(const char* f1, short* map, int* ix, int* iy, std::size_t f1_len);
// 101 x 101 window about (ix, iy) (from 1) of an n1 x n2 16-bit image behind an
// 8640-byte header, rows reversed.
void readd_(const char* f1, short* map, int* ix, int* iy, int* n1, int* n2, std::size_t f1_len);
// Raw access to an existing zero-terminated file name.
void tvcoordc_(const char* f1, const char* a);
void tvread_(const char* f1, void* a, int* len, int* pos);
void tvwrite_(const char* f1, const void* a, int* len, int* pos);
// flag 1: create (or empty) f1 and write len bytes; otherwise append to existing f1.
void writefits_(const char* f1, const void* a, int* len, int* flag);

// 2-D Daubechies-4 transform of an nn1 x nn2 image (powers of two, 4..2048;
// anything else is left unchanged): forward for isign >= 0, inverse otherwise.
void wtn_(float* a, int* nn1, int* nn2, int* isign);

// Prints the library's help list.
void quorl_(void);
// USER followed by the fdate_ text with the weekday as "---"; a must hold the
// user name plus 26 bytes.
void usrid_(char* a);
// "Sun Dec 13 21:18:50 2026\n" and the zero: a must hold 26 bytes.
void fdate_(char* a);

// Prints selected cards of the 72-card header head in front of the page eject
// of "pgplot.hp" in the working directory.
void writetail_(const char* head);

}  // extern "C"
