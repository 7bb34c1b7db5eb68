/* plotext: Chinese text from bitmap fonts and grey-scale display of a 16-bit
 * image, extensions of the plotting library.
 *
 * By-reference routines, as a Fortran caller passes arguments (see pgf.h
 * for the types). The device must be open with a picture begun and, for
 * pgxgray_, the viewport and window set (the charts call it after pgenv).
 */
#ifndef PLOTEXT_PLOTEXT_H
#define PLOTEXT_PLOTEXT_H

#include <stdint.h>

#ifdef __cplusplus
#include <string>

extern "C" {
#endif

/* ---- Chinese text --------------------------------------------------------
 * Draws n characters, given as GB2312 codes row * 100 + cell, dot by dot in
 * the device's current colour, from world point (x, y):
 *   j2 = 0  left to right, (x, y) the lower left corner;
 *   j2 > 0  a column reading upwards, characters turned a quarter left;
 *   j2 < 0  a column reading downwards, (x, y) the upper left corner.
 * j1: 1/300 inch per font pixel, 1 to 6 (other values: the device's pixel,
 * at least 2/300 inch). pgxchinese_ draws from the 24 x 24 font "han.24",
 * pg4chinese_ from the 48 x 48 font "han.48" (j1 a magnification there,
 * |j1| or 1). The fonts are read at the first call from the PLOTDATA_DIR
 * setting (installed: share/mosaiccal/plotdata of the prefix); a missing or
 * short font file draws nothing and is reported as the plotting library's
 * warning ("%PGPLOT, Chinese text: ..." on standard error); plotext::chinese
 * returns it instead. Codes without a glyph draw nothing but still advance by
 * one character. */
void pgxchinese_(const float *x, const float *y, const int *codes, const int *n, const int *j1,
                 const int *j2);
void pg4chinese_(const float *x, const float *y, const int *codes, const int *n, const int *j1,
                 const int *j2);
/* Glyph index (row - 1) * 94 + cell of a code, 0 for none (1 to 8178). */
int n_lib__(const int *code);
/* Code of a glyph index: the inverse of n_lib__. */
int n_code__(const int *index);
/* Unpacks one glyph into 24 x 24 (48 x 48) bytes of 0 and 1, column fastest,
 * row 1 at the top. */
void t_ch_24__(const unsigned char *glyph, unsigned char *out);
void t_ch_48__(const unsigned char *glyph, unsigned char *out);
/* Largest x and y of the current device's default view surface. */
void pg_size__(float *xmax, float *ymax);
/* One dot at device (x, y) when inside 0..xmax, 0..ymax. */
void pg_dot__(const float *x, const float *y, const float *xmax, const float *ymax);

/* ---- Grey-scale display --------------------------------------------------
 * Shows columns nx1..nx2 and rows ny1..ny2 (from 1) of map(n1, n2) in grey,
 * filling the viewport, row ny1 at the bottom: white and black are the
 * values shown white and black. On the X window ("XW") and QGIF one sample a
 * device pixel in colour indices 16 (black) to 99 (white), limited to the
 * device's own; on HP, LHP and QPS one halftone cell per sample, 2 x 4 dots
 * (irat <= 1) or 3 x 6 dots (irat >= 2). Other devices: nothing. Arguments
 * with nx1 >= nx2, ny1 >= ny2, n1 or n2 below 2, or white = black print the
 * usage text and stop the program (status 0). Samples never leave the image. */
void pgxgray_(const int16_t *map, const int *n1, const int *n2, const int *nx1, const int *nx2,
              const int *ny1, const int *ny2, const float *white, const float *black,
              const int *irat);
void pg_xw_gray__(const int16_t *map, const int *n1, const int *n2, const int *nx1, const int *nx2,
                  const int *ny1, const int *ny2, const float *black, const float *white);
void pg_hp_gray__(const int16_t *map, const int *n1, const int *n2, const int *nx1, const int *nx2,
                  const int *ny1, const int *ny2, const float *white, const float *black,
                  const int *irat);

#ifdef __cplusplus
}

namespace plotext {

// The Chinese text with the fonts read from font_dir (24 or 48: which font);
// pgxchinese_ and pg4chinese_ pass the PLOTDATA_DIR setting. Each font is read
// once per run, from the folder of the first call that finds it whole.
// Returned: empty when drawn; what went wrong when the font file is missing
// or short ("cannot open the font <path>: <reason>", "the font <path> holds
// <n> bytes, not <size>"), and then nothing is drawn.
std::string chinese(int font, float x, float y, const int *codes, int n, int j1, int j2,
                    const std::string &font_dir);

}  // namespace plotext
#endif

#endif /* PLOTEXT_PLOTEXT_H */
