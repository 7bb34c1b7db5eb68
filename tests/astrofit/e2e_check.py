# Checks a calibrated reduced CCD file against the generator's truth:
# plate centre, fit RMS, seeing, card layout, untouched image bytes, and the
# world-coordinate cards as astropy reads them.
import math
import sys
import warnings

from astropy.utils import iers

iers.conf.auto_download = False
from astropy.io import fits  # noqa: E402
from astropy.wcs import WCS  # noqa: E402
from astropy.coordinates import SkyCoord, FK5  # noqa: E402
import astropy.units as u  # noqa: E402
import numpy as np  # noqa: E402

path, orig, truthfile = sys.argv[1:4]
truth = dict(l.split(" = ", 1) for l in open(truthfile).read().splitlines() if " = " in l)
k = truth["ccd"]
data = open(path, "rb").read()
before = open(orig, "rb").read()
fail = []


def check(ok, what):
    if not ok:
        fail.append(what)


head = data[:5760]
check(b"\0" not in head, "zero byte in the header")
check(len(data) == len(before) and data[5760:] == before[5760:], "image bytes changed")
check(all(32 <= c < 127 for c in head), "header byte outside printable ASCII")
cards = [head[80 * i:80 * i + 80].decode() for i in range(72)]
keys = {33: "SKYADU  =", 34: "SEEING  =", 35: "A81     =", 36: "A82     =", 37: "A83     =",
        38: "A84     =", 39: "A85     =", 40: "A86     =", 41: "A87     =", 42: "A88     =",
        43: "EXTINCT =", 44: "AIRMASS =", 45: "MPHASE  =", 46: "MAZIMUTH=", 47: "MALITIUD=",
        48: "MANGLE  =", 49: "CTYPE1  =", 50: "CTYPE2  =", 51: "CROTA2  =", 52: "CRVAL1  =",
        53: "CRVAL2  =", 54: "CDELT1  =", 55: "CDELT2  =", 56: "CRPIX1  =", 57: "CRPIX2  ="}
for c, key in keys.items():
    check(cards[c - 1].startswith(key), "card %d is not %s: %r" % (c, key, cards[c - 1]))
for c in range(58, 72):
    check(cards[c - 1] == " " * 80, "card %d not blank" % c)
check(cards[71].startswith("END     "), "card 72 is not END")
check(cards[5][49:78] == "(2000.0)  #%s CCD real_center:" % k, "card 6 text: %r" % cards[5])
for c, col, pat in ((41, 46, 13), (42, 46, 12)):
    t = cards[c - 1][col:col + pat]
    check(t[0] in " -" and t[3] == ":" and t[6] == ":", "centre text of card %d: %r" % (c, t))
check(cards[6][52:78] == cards[40][46:59] + " " + cards[41][46:58], "card 7 centre texts")
check(cards[14][23:30] == " %6.1f" % float(cards[14][23:30]), "EPOCH field")
check(cards[32][18:30].strip() == "%.2f" % float(cards[32][10:30]), "SKYADU in columns 19-30")
check(cards[56][10:27].strip() == "2.01600000e+03", "CRPIX2 value")

a = [float(cards[c - 1][10:30]) for c in range(35, 43)]
ra_t = float(truth["ccd%s_ra_hours" % k]) * math.pi / 12
de_t = float(truth["ccd%s_dec_deg" % k]) * math.pi / 180
err = math.hypot(math.remainder(a[6] - ra_t, 2 * math.pi) * math.cos(de_t), a[7] - de_t)
err *= 180 / math.pi * 3600
rms = float(cards[36][46:52])
seeing = float(cards[33][10:30])
want = float(truth["fwhm_px"]) * 0.45
print("centre error %.3f arcsec, fit RMS %.2f arcsec, seeing %.3f (injected %.3f)" %
      (err, rms, seeing, want))
check(err < 0.2, "centre %.3f arcsec off" % err)
check(rms < 0.3, "fit RMS %.2f" % rms)
check(abs(seeing - want) <= 0.15 * want, "seeing %.3f, injected %.3f" % (seeing, want))

# World coordinates: astropy's reading of the cards against the true plate.
t = [float(truth["ccd%s_a8%d" % (k, i)]) for i in range(1, 9)]
xs, ys = np.meshgrid(np.linspace(130, 3970, 9), np.linspace(130, 3900, 9))
xs, ys = xs.ravel(), ys.ravel()
xi = t[0] * xs + t[2] * ys + t[4]
eta = t[1] * xs + t[3] * ys + t[5]
rc, dc = t[6], t[7]
q = 1 - eta * math.tan(dc)
ra = rc + np.arctan2(xi / math.cos(dc), q)
de = np.arctan((eta + math.tan(dc)) * np.cos(ra - rc) / q)
true = SkyCoord(ra * u.rad, de * u.rad, frame=FK5(equinox="J2000"))
with warnings.catch_warnings():
    warnings.simplefilter("ignore")  # the header's own cards are not all standard
    w = WCS(fits.Header.fromstring(head.decode()))
got = w.pixel_to_world(xs - 1, ys - 1).transform_to(FK5(equinox="J2000"))
sep = got.separation(true).arcsec
print("world-coordinate cards: largest miss %.3f arcsec, at the frame centre %.3f" %
      (sep.max(), sep[40]))
check(sep[40] < 0.3, "WCS centre %.3f arcsec off" % sep[40])
# The cards give the J2000 plate's rotation about a centre at the date epoch,
# so the equinox's turn over the years since 2000 shows towards the corners
# (about 0.07 degrees over ten years: 1.5 arcsec at 1300 arcsec from the centre).
check(sep.max() < 2.5, "WCS %.3f arcsec off" % sep.max())

if fail:
    sys.exit("\n".join(fail))
