"""Compares the astro library's low-precision formulas with astropy.

Usage: astropy_check.py DRIVER. Prints the largest difference of each kind
and exits 1 when one exceeds what the formulas are good for."""
import math
import subprocess
import sys
import warnings

warnings.simplefilter("ignore")
from astropy.utils import iers  # noqa: E402

iers.conf.auto_download = False
import astropy.units as u  # noqa: E402
import numpy as np  # noqa: E402
from astropy.coordinates import (FK5, AltAz, BarycentricMeanEcliptic, EarthLocation,  # noqa: E402
                                 Galactic, GeocentricTrueEcliptic, SkyCoord, get_body, get_sun)
from astropy.time import Time  # noqa: E402

driver = sys.argv[1]
# the mosaic site
LON_H, LAT = -7.440029629629629, 31.962916666666665
site = EarthLocation(lon=LON_H * 15 * u.deg, lat=LAT * u.deg, height=0 * u.m)

rng = np.random.default_rng(7)
ras = rng.uniform(0, 24, 40)
decs = np.degrees(np.arcsin(rng.uniform(-0.97, 0.97, 40)))
ras = np.concatenate([ras, [0.01, 23.99, 5.5, 12.0]])
decs = np.concatenate([decs, [0.0, -0.1, 30.0, 85.0]])
epochs = [1950.0, 1987.3, 2011.7, 2050.0]
times = Time(["2008-01-15T04:00:00", "2011-09-20T03:25:30", "2014-06-02T08:10:00",
              "2019-11-30T11:45:00"], scale="utc")

lines = []
for ra, dec in zip(ras, decs):
    for e in epochs:
        lines.append(f"prs {ra:.10f} {dec:.10f} 2000 {e}")
    lines.append(f"gal {ra:.10f} {dec:.10f}")
    lines.append(f"ecl {ra:.10f} {dec:.10f}")
for t in times:
    lst = t.sidereal_time("mean", longitude=site.lon).hour
    for ra, dec in zip(ras, decs):
        lines.append(f"hor {ra:.10f} {dec:.10f} {t.jyear:.6f} {lst:.10f} {LAT}")
jds = Time("2000-01-01T12:00:00", scale="tt").jd + np.linspace(-4000, 8000, 25)
for jd in jds:
    lines.append(f"sun {jd:.6f}")
    lines.append(f"moon {jd:.6f}")

out = subprocess.run([driver], input="\n".join(lines) + "\n", capture_output=True, text=True,
                     check=True).stdout.split("\n")
answers = iter(out)


def sep(ra1, de1, ra2, de2):
    """Angle between two positions, arcseconds (inputs in degrees)."""
    a = SkyCoord(ra1 * u.deg, de1 * u.deg)
    return a.separation(SkyCoord(ra2 * u.deg, de2 * u.deg)).arcsec


def wrap180(x):
    return (x + 180.0) % 360.0 - 180.0


worst = {}


def note(kind, value):
    worst[kind] = max(worst.get(kind, 0.0), abs(value))


for ra, dec in zip(ras, decs):
    c = SkyCoord(ra * 15 * u.deg, dec * u.deg, frame=FK5(equinox="J2000"))
    for e in epochs:
        r2, d2 = map(float, next(answers).split())
        p = c.transform_to(FK5(equinox=Time(e, format="jyear")))
        note("precession (arcsec)", sep(r2 * 15, d2, p.ra.deg, p.dec.deg))
        if e == 2050.0:
            note("precession RA in [0, 24)", 0.0 if 0 <= r2 < 24 else 1e9)
    gl, gb = map(float, next(answers).split())
    g = c.transform_to(Galactic())
    note("galactic (arcsec)", sep(gl, gb, g.l.deg, g.b.deg))
    el, eb = map(float, next(answers).split())
    ec = c.transform_to(BarycentricMeanEcliptic(equinox="J2000"))
    note("ecliptic (arcsec)", sep(el, eb, ec.lon.deg, ec.lat.deg))

for t in times:
    frame = AltAz(obstime=t, location=site, pressure=0 * u.hPa)
    for ra, dec in zip(ras, decs):
        az, alt, am = map(float, next(answers).split())
        h = SkyCoord(ra * 15 * u.deg, dec * u.deg, frame=FK5(equinox="J2000")).transform_to(frame)
        # azimuth from south through west against astropy's from north through east
        note("altitude (arcsec)", (alt - h.alt.deg) * 3600)
        if h.alt.deg < 85:
            note("azimuth on the sky (arcsec)",
                 wrap180(az - (h.az.deg - 180)) * 3600 * math.cos(math.radians(h.alt.deg)))
        if h.alt.deg > 25:  # up to airmass 2.4
            x = 1 / math.sin(math.radians(h.alt.deg)) - 1
            hardie = 1 + x - (0.0018167 + (0.002875 + 0.0008083 * x) * x) * x
            note("airmass", am - hardie)

for jd in jds:
    t = Time(jd, format="jd", scale="tt")
    lam = float(next(answers))
    s = get_sun(t).transform_to(GeocentricTrueEcliptic(equinox=t))
    note("Sun longitude (deg)", wrap180(lam - s.lon.deg))
    ml, mb = map(float, next(answers).split())
    m = get_body("moon", t).transform_to(GeocentricTrueEcliptic(equinox=t))
    note("Moon longitude (deg)", wrap180(ml - m.lon.deg))
    note("Moon latitude (deg)", mb - m.lat.deg)

limits = {
    "precession (arcsec)": 0.3,  # Capitaine vs IAU 1976, year-start epochs
    "precession RA in [0, 24)": 0.0,
    "galactic (arcsec)": 2.0,  # B1950 pole reached by precession alone
    "ecliptic (arcsec)": 72.0,  # four-digit obliquity terms
    "altitude (arcsec)": 60.0,  # no nutation or aberration
    "azimuth on the sky (arcsec)": 60.0,
    "airmass": 2e-3,
    "Sun longitude (deg)": 0.05,
    "Moon longitude (deg)": 0.5,
    "Moon latitude (deg)": 0.3,
}
failed = False
for kind, lim in limits.items():
    v = worst.get(kind)
    bad = v is None or v > lim
    failed |= bad
    print(f"{kind:32s} worst {v!s:24s} limit {lim}{'  FAIL' if bad else ''}")
sys.exit(1 if failed else 0)
