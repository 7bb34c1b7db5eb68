"""Reads the world-coordinate cards of a calibrated reduced CCD file with astropy
and compares them, on a grid of pixels that reaches the corners, with the file's
own plate (A81 to A88) and with the generator's true plate.

usage: wcs_check.py FILE FILE.truth
astropy gives positions in the equinox of the EQUINOX card; the plates are
J2000 and are carried there with the IAU 1976 precession written out below
(independent of the system's code). Fails beyond 0.05 arcsec, or beyond 0.1
arcsec when astropy itself takes its positions to J2000 (its precession model
is not the IAU 1976 one: about 0.03 arcsec apart over ten years)."""
import math
import sys
import warnings

from astropy.utils import iers

iers.conf.auto_download = False
import numpy as np  # noqa: E402
from astropy.coordinates import FK5  # noqa: E402
from astropy.io import fits  # noqa: E402
from astropy.wcs import WCS  # noqa: E402
from plate_check import plate_vectors  # noqa: E402


def precession(jepoch):
    """IAU 1976 precession matrix from J2000 to the Julian epoch jepoch."""
    t = (jepoch - 2000) / 100
    zeta, z, theta = (np.radians(v / 3600) for v in (
        (2306.2181 + (0.30188 + 0.017998 * t) * t) * t,
        (2306.2181 + (1.09468 + 0.018203 * t) * t) * t,
        (2004.3109 - (0.42665 + 0.041833 * t) * t) * t))

    def rz(a):
        return np.array([[math.cos(a), math.sin(a), 0], [-math.sin(a), math.cos(a), 0], [0, 0, 1]])

    def ry(a):
        return np.array([[math.cos(a), 0, -math.sin(a)], [0, 1, 0], [math.sin(a), 0, math.cos(a)]])

    return rz(-z) @ ry(theta) @ rz(-zeta)


def vectors(ra_deg, de_deg):
    r, d = np.radians(ra_deg), np.radians(de_deg)
    return np.array([np.cos(d) * np.cos(r), np.cos(d) * np.sin(r), np.sin(d)])


def arcsec(v1, v2):
    return np.degrees(2 * np.arcsin(np.linalg.norm(v1 - v2, axis=0) / 2)) * 3600


def check(path, truthfile):
    """Failures of the cards of path against its plates, as texts."""
    truth = dict(l.split(" = ", 1) for l in open(truthfile).read().splitlines() if " = " in l)
    k = truth["ccd"]
    head = open(path, "rb").read()[:5760].decode()
    cards = [head[80 * i:80 * i + 80] for i in range(72)]
    plate = [float(cards[c - 1][10:30]) for c in range(35, 43)]
    true = [float(truth["ccd%s_a8%d" % (k, i)]) for i in range(1, 9)]
    n1, n2 = int(cards[3][10:30]), int(cards[4][10:30])
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # the header's own cards are not all standard
        w = WCS(fits.Header.fromstring(head))
    fail = []
    if w.wcs.radesys != "FK5" or not 1900 < w.wcs.equinox < 2100:
        fail.append("astropy reads the frame as %r, equinox %r" % (w.wcs.radesys, w.wcs.equinox))
    xs, ys = np.meshgrid(np.linspace(1, n1, 17), np.linspace(1, n2, 17))
    xs, ys = xs.ravel(), ys.ravel()
    got = vectors(*w.all_pix2world(xs, ys, 1))
    p = precession(w.wcs.equinox)
    for name, a in (("its own plate", plate), ("the true plate", true)):
        miss = arcsec(got, p @ plate_vectors(a, xs, ys))
        worst = int(np.argmax(miss))
        print("cards against %s: largest miss %.4f arcsec at pixel (%.0f, %.0f)" %
              (name, miss[worst], xs[worst], ys[worst]))
        if miss[worst] > 0.05:
            fail.append("cards %.4f arcsec from %s" % (miss[worst], name))
    j2000 = w.pixel_to_world(xs - 1, ys - 1).transform_to(FK5(equinox="J2000"))
    miss = arcsec(vectors(j2000.ra.deg, j2000.dec.deg), plate_vectors(true, xs, ys)).max()
    print("through astropy's own precession to J2000: largest miss %.4f arcsec" % miss)
    if miss > 0.1:
        fail.append("astropy's J2000 positions %.4f arcsec from the true plate" % miss)
    return fail


if __name__ == "__main__":
    failed = check(*sys.argv[1:3])
    if failed:
        sys.exit("\n".join(failed))
