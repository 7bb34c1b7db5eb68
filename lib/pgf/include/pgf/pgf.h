/* pgf: second half of the shared library, by-reference calling style.
 *
 * Every argument is passed by reference, as a Fortran caller passes it.
 * Text arguments are blank-padded fields; their lengths follow all other
 * arguments as trailing size_t values (gfortran's hidden length arguments).
 *
 * Types: int = INTEGER, int16_t = INTEGER*2, float = REAL, double = REAL*8,
 * unsigned char = BYTE.  Two-dimensional arrays are stored column after
 * column: c(i, k) of a 2 x 6 array is c[(i - 1) + 2 * (k - 1)].
 */
#ifndef PGF_PGF_H
#define PGF_PGF_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Plate model: single-precision projection and precession ---------- */

/* (r2, d2) = (r1, d1) precessed from epoch e1 to e2; RA in hours, Dec in
 * degrees, epochs in years. */
void astprs_(const float *r1, const float *d1, const float *e1, float *r2, float *d2,
             const float *e2);
/* r = P11 P12 P13 P21 P22 P23 P31 P32 P33, the matrix that turns a J2000
 * unit vector into one of epoch e (stored row after row). */
void astrox_(const double *e, double *r);
/* Julian date of the fractional year e. */
double astjuy_(const double *e);
/* Gnomonic projection of (ra, de) about (rc, dc); radians. */
void standc_(const float *rc, const float *dc, const float *ra, const float *de, float *xi,
             float *xn);
/* Inverse gnomonic projection; ra is not wrapped into [0, 2 pi). */
void astand_(const float *rc, const float *dc, const float *xi, const float *xn, float *ra,
             float *de);
/* a(2,6) = inverse of the affine map x(2,6) (columns 1 to 3). */
void xytoad_(const double *x, double *a);
/* Least-squares plate constants c(2,6) from ad(2,n) (xi, eta in radians) and
 * xy(2,n) (pixels); only stars whose w byte is exactly 1 take part. */
void plate_(const double *ad, const double *xy, const unsigned char *w, const int *n, double *c,
            const int *nc);
/* Solves a(6,6) x = b for b(1..m); a is destroyed. */
void solve8_(double *a, double *b, const int *m);
/* Radial distortion correction of standard coordinates (radians). */
void correctdist_(float *xi, float *xn);

/* ---- Second-form histogram statistics ---------------------------------- */

void whitexblack_(const int16_t *map, const int *n1, const int *n2, float *peak, float *sigma);
void whitexblackx1_(const int16_t *map, const int *n1, const int *n2, float *peak, float *sigma);
/* ihist(1..n): ihist[0] is bin 1. */
void histat_(const int *ihist, int *mode, int *maxh, float *xmean, float *xpeak, float *fsigma,
             float *gsigma, const int *n);
void parbol_(const float *a, const int *n, float *xpeak, float *sigma);
/* a(25,25) column after column, b(1..n). */
void solve_(float *a, float *b, const int *n);

/* ---- Image and file routines ------------------------------------------- */

/* Star walk on an image of 2048-pixel rows; walked pixels are left negated. */
void center9_(const int *ix, const int *iy, int16_t *map, const int *thresh, int *xc, int *yc,
              int *sum, int *ncol);
/* Turns, transposes or mirrors a(n1,n2) by the angle code it (degrees). */
void turnx2_(int16_t *a, int *n1, int *n2, const int *it);
/* Reads nbyte / 512 records of 512 bytes, from record ihead + 1 on. */
void readxfile_(const char *file, const int *ihead, void *map, const int *nbyte, size_t file_len);
void unlink_(const char *file, size_t file_len);

/* ---- Text and bit routines --------------------------------------------- */

/* str(1:12) = sign and sexagesimal text of a; k = 1 hours, 0 or 2 degrees. */
void toms_(const float *a, char *str, const int *k, size_t str_len);
/* Parses "RA DEC [EPOCH]"; 1 when parsed, 0 otherwise. */
int itohd_(const char *str, float *alpha, float *delta, float *epoch, size_t str_len);
int lnblnk_(const char *s, size_t s_len);
void swap4_(void *a, const int *nbyte);
void swap2_(void *a, const int *nbyte);
int ior_(const int16_t *i, const int16_t *k);
int iand_(const int16_t *i, const int16_t *k);
int inot_(const int16_t *i);

/* ---- Page advance (object pgpage1, needs the plotting library) --------- */

/* The plotting library's page advance without its "Type <RETURN>" prompt:
 * next panel, and a new page after the last one; on a device with prompting
 * on it only flushes the buffered output. */
void pgpage1_(void);

#ifdef __cplusplus
}
#endif

#endif /* PGF_PGF_H */
