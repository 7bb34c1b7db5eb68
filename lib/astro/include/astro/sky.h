// Sun, Moon, ecliptic, horizontal and galactic coordinates, airmass and the
// foreground extinction of the reddening map. Low-precision formulas, good to
// a few hundredths of a degree for the Sun and a few tenths for the Moon.
#pragma once

#include <string>

namespace astro {

// Observing site and time as the horizon routines need them.
struct Horizon {
  double s0 = 0;    // local sidereal time, hours (need not be reduced to 0-24)
  double sphi = 0;  // sine of the site latitude
  double cphi = 1;  // cosine of the site latitude
};

// sunlamda
//   Given:    jd  Julian date
//   Returned: the Sun's ecliptic longitude, degrees (negative before J2000)
double sunlamda(double jd);

// moon2
//   Given:    jd  Julian date
//   Returned: *lam, *bet  the Moon's ecliptic longitude and latitude, degrees
//   Notes:    before J2000 the fractions, and so the angles, may be negative.
void moon2(double jd, double* lam, double* bet);

// lb_ad
//   Given:    lam, bet  ecliptic longitude and latitude, degrees
//   Returned: *ra (hours, 0-24), *dec (degrees)
void lb_ad(double lam, double bet, double* ra, double* dec);

// ad_lb2
//   Given:    ra (hours), dec (degrees)
//   Returned: *lam (degrees, 0-360), *bet (degrees), ecliptic coordinates
void ad_lb2(double ra, double dec, double* lam, double* bet);

// ad_azl
//   Given:    ra (hours), dec (degrees); h  sidereal time and site
//   Returned: *az  azimuth, degrees from south through west, 0-360
//             *alt altitude, degrees
void ad_azl(double ra, double dec, const Horizon& h, double* az, double* alt);

// azl_ad
//   Given:    az, alt (degrees, azimuth from south through west); h
//   Returned: *ra (hours), *dec (degrees); the inverse of ad_azl
void azl_ad(double az, double alt, const Horizon& h, double* ra, double* dec);

// xmass
//   Given:    ha  hour angle, radians; dec  radians; h  site (s0 unused)
//   Returned: the airmass (secant of the zenith distance, Hardie's correction)
double xmass(double ha, double dec, const Horizon& h);

// galactic
//   Given:    ra, dec  B1950 position, radians
//   Returned: *l (0-360), *b  galactic longitude and latitude, degrees
void galactic(double ra, double dec, double* l, double* b);

// Why the reddening map gave no value.
enum class MapRead { ok, missing, short_file };

// redden
//   Given:    l, b    galactic longitude and latitude, degrees
//             catdir  folder that holds "burstein.red"
//   Returned: ext  the extinction 4 E(B-V) + 0.005 magnitudes; -0.99 for
//                  |b| < 10 (the map is then not opened)
//             ok; missing when the map cannot be opened, short_file when it
//             ends before the cell (ext then untouched; the caller tells why)
//   Notes:    cells past the end of a row or cap are clamped to its last cell.
MapRead redden(double l, double b, const std::string& catdir, double& ext);

// getmxy
//   Given:    a_c, d_c   frame centre, J2000, hours and degrees
//             epoch      date epoch of the observation, years
//             iy, im, id date; ut  mid-exposure time, hours; h  site
//   Returned: *phase  Moon age in days (0 to 29.53)
//             *az, *alt  Moon azimuth (from south through west), altitude
//             *dist      angle between the Moon and the frame centre, degrees
void getmxy(double a_c, double d_c, double epoch, int iy, int im, int id, double ut,
            const Horizon& h, double* phase, double* az, double* alt, double* dist);

}  // namespace astro
