# Compares the plates of calibrated reduced CCD files with the generator's truth:
# the sky positions both give at a grid of pixels, corners included.
# Usage: plate_check.py TRUTH LIMIT_ARCSEC FILE:K [FILE:K ...]
# Prints each CCD's rms and largest miss; fails when an rms exceeds the limit.
import math
import sys

import numpy as np


def plate_vectors(a, x, y):
    """Unit vectors (J2000, one column per pixel) of pixels (x, y) by the linear plate a
    (A81 ... A88): the tangent plane's point (xi, eta, 1) turned onto the sphere."""
    xi = a[0] * x + a[2] * y + a[4]
    eta = a[1] * x + a[3] * y + a[5]
    rc, dc = a[6], a[7]
    c = np.array([math.cos(dc) * math.cos(rc), math.cos(dc) * math.sin(rc), math.sin(dc)])
    e = np.array([-math.sin(rc), math.cos(rc), 0])
    n = np.array([-math.sin(dc) * math.cos(rc), -math.sin(dc) * math.sin(rc), math.cos(dc)])
    v = c[:, None] + xi * e[:, None] + eta * n[:, None]
    return v / np.linalg.norm(v, axis=0)


def main():
    truthfile, limit = sys.argv[1], float(sys.argv[2])
    truth = dict(l.split(" = ", 1) for l in open(truthfile).read().splitlines() if " = " in l)
    xs, ys = np.meshgrid(np.linspace(1, 4096, 11), np.linspace(1, 4032, 11))
    xs, ys = xs.ravel(), ys.ravel()
    fails = []
    for arg in sys.argv[3:]:
        path, k = arg.rsplit(":", 1)
        head = open(path, "rb").read(5760).decode("ascii", "replace")
        cards = {head[80 * i:80 * i + 8]: head[80 * i:80 * i + 80] for i in range(72)}
        if "A81     " not in cards:
            fails.append("%s: not calibrated" % path)
            continue
        got = [float(cards["A8%d     " % i][10:30]) for i in range(1, 9)]
        want = [float(truth["ccd%s_a8%d" % (k, i)]) for i in range(1, 9)]
        d = np.linalg.norm(plate_vectors(got, xs, ys) - plate_vectors(want, xs, ys), axis=0)
        miss = 2 * np.arcsin(np.minimum(d / 2, 1)) * 180 / math.pi * 3600
        rms = math.sqrt(np.mean(miss ** 2))
        print("ccd %s: plate %.4f arcsec rms from the truth, largest %.4f" % (k, rms, miss.max()))
        if not rms <= limit:
            fails.append("ccd %s: plate %.4f arcsec rms from the truth (limit %s)" % (k, rms, limit))
    if fails:
        sys.exit("\n".join(fails))


if __name__ == "__main__":
    main()
