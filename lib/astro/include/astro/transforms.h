// Astrometric transforms shared by the calibration, the pointing driver, the
// charts and the utilities: dates, precession, gnomonic projection and plate
// inversion (sexagesimal text is sexagesimal.h). Right ascension in hours and
// declination in degrees between routines; the projection works in radians.
#pragma once

#include <cstddef>

namespace astro {

// Unit constants: radians per hour of right ascension (cx) and per degree (cy).
inline constexpr double pi = 3.141592653589793;
inline constexpr double cx = pi / 12;
inline constexpr double cy = pi / 180;

// fjd
//   Given:    y, m, d   calendar date (Gregorian)
//   Returned: Julian date of 0h UT of that date
//   Notes:    integer arithmetic as the site's tables were built with;
//             fjd(1992, 12, 31) = 2448987.5, fjd(2000, 1, 1) = 2451544.5.
double fjd(int y, int m, int d);

// astjuy
//   Given:    e    fractional year
//   Returned: *jd  Julian date of that moment
//   Notes:    the year starts at 0h UT of 1 January: astjuy(2000.0) = 2451544.5.
//             A year of kMostYears or more either way, or NaN, gives NaN (and
//             so does the precession to or from it).
inline constexpr double kMostYears = 1e9;
void astjuy(double e, double* jd);

// astrox
//   Given:    e    epoch in years
//   Returned: r    nine doubles, the IAU 1976 precession matrix P (J2000 ->
//                  epoch e) stored column after column: P11 P21 P31 P12 ...
//   Notes:    read row after row, r applies the transpose (epoch e -> J2000).
void astrox(double r[9], double e);

// astprs2
//   Given:    r1, d1  RA (hours), Dec (degrees) at epoch e1
//             e1, e2  epochs in years
//   Returned: *r2, *d2  the position precessed to e2, RA in [0, 24)
//   Notes:    goes through J2000; equal epochs return the input unchanged.
void astprs2(double r1, double d1, double e1, double* r2, double* d2, double e2);

// standc
//   Given:    rc, dc   tangent point; ra, de  position (radians)
//   Returned: *xi, *xn gnomonic standard coordinates (radians), xi grows with RA
void standc(double rc, double dc, double ra, double de, double* xi, double* xn);

// astand
//   Given:    rc, dc   tangent point; xi, xn  standard coordinates (radians)
//   Returned: *ra, *de position on the sky (radians)
//   Notes:    a negative RA gets 2 pi added; 2 pi or more is left as it is.
void astand(double rc, double dc, double xi, double xn, double* ra, double* de);
// The same with tan(dc) and cos(dc) given, for many points about one tangent
// point; the result is the same to the last bit.
void astand(double rc, double dc, double tan_dc, double cos_dc, double xi, double xn, double* ra,
            double* de);

// xytoad
//   Given:    x   plate constants, at least six: xi = x0 X + x2 Y + x4,
//                 eta = x1 X + x3 Y + x5
//   Returned: a   six doubles: X = a0 xi + a2 eta + a4, Y = a1 xi + a3 eta + a5
//   Notes:    no test of the determinant; callers reject singular fits.
void xytoad(const double* x, double* a);

}  // namespace astro
