/* devices: the device table of the plotting library and the system's own
 * plot devices HP, LHP (PCL printers), QPS (PostScript printer) and QGIF.
 *
 * Driver call, as the plotting library makes it (every argument by
 * reference, Fortran style):
 *   ifunc  opcode
 *   rbuf   reals passed in and returned
 *   nbuf   number of values in rbuf; set to -1 for an opcode not performed
 *   chr    text passed in or returned, chr_len bytes long
 *   lchr   number of characters of chr that count
 * chr_len is gfortran's hidden length argument, passed by value after all
 * others. Texts returned never go past chr_len; lchr still gives the full
 * length of the text (the library asks for the description with a 32-byte
 * field, shorter than the descriptions).
 *
 * Opcodes of the system's own that only the grey-scale display sends:
 *   26 row record    (QGIF)        rbuf: x, y, then one colour index a pixel
 *   27 block record  (QGIF)        rbuf: canvas column, row, then n x n indices,
 *                                  n = nbuf - 2
 *   28 halftone cell (HP, LHP, QPS) rbuf: x, y, darkness d, levels L
 *   29 blank rectangle (LHP)       rbuf: x0, y0, width, height
 *
 * Each device keeps its own state and its own bitmap or canvas, so any of
 * them may be open at the same time as the others (one of each type).
 */
#ifndef DEVICES_DRIVERS_H
#define DEVICES_DRIVERS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The device table: routes one driver call to device code idev (1 to 12).
 * idev 0 returns the number of codes (12) in rbuf[0], nbuf 1; any other
 * code gets the library's warning and changes nothing. */
void grexec_(const int *idev, const int *ifunc, float *rbuf, int *nbuf, char *chr, int *lchr,
             size_t chr_len);

/* The system's devices. Plot files: "pgplot.hp", "pgplot.lh", "pgplot.ps"
 * (or the name given at opening), written when the device closes;
 * "pgplot.gif", "pgplot1.gif" ... one file a picture, each written when its
 * picture ends. */
void hpdriv_(const int *ifunc, float *rbuf, int *nbuf, char *chr, int *lchr, size_t chr_len);
void lhdriv_(const int *ifunc, float *rbuf, int *nbuf, char *chr, int *lchr, size_t chr_len);
void qpdriv_(const int *ifunc, float *rbuf, int *nbuf, char *chr, int *lchr, size_t chr_len);
/* QGIF writes its texts zero-terminated (when the field has room). */
void qgdriv_(const int *ifunc, float *rbuf, int *nbuf, char *chr, int *lchr, size_t chr_len);

/* The plotting library's own drivers and routines that the devices use. */
void gidriv_(const int *ifunc, float *rbuf, int *nbuf, char *chr, int *lchr, const int *mode,
             size_t chr_len);
void nudriv_(const int *ifunc, float *rbuf, int *nbuf, char *chr, int *lchr, size_t chr_len);
void psdriv_(const int *ifunc, float *rbuf, int *nbuf, char *chr, int *lchr, const int *mode,
             size_t chr_len);
void xwdriv_(const int *ifunc, float *rbuf, int *nbuf, char *chr, int *lchr, const int *mode,
             size_t chr_len);
/* "%PGPLOT, " followed by the text, on standard error. */
void grwarn_(const char *text, size_t text_len);

#ifdef __cplusplus
}
#endif

#endif /* DEVICES_DRIVERS_H */
