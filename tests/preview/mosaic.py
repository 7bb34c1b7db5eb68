"""Expected mosaic picture of four reduced CCD files, worked out here from their
bytes (and the calibration frames, when a folder is given), against the GIF read
back by netpbm's decoder.

usage: mosaic.py GIF CCD1 CCD2 CCD3 CCD4 [CALIB_DIR]
Levelled CCDs compare within 2 grey levels (the histogram mode is estimated
here); calibrated CCDs, the gaps and the black rows exactly."""
import os
import sys

import numpy as np

from thumbs import decode, level

TILES = {1: (0, 260), 2: (0, 0), 3: (274, 260), 4: (274, 0)}


def frame(name):
    return np.fromfile(name, '>f4', 4032 * 4096, offset=5760).astype(np.float32).reshape(4032, 4096)


def main():
    gif, ccds = sys.argv[1], sys.argv[2:6]
    calib = sys.argv[6] if len(sys.argv) > 6 else None
    got = decode(gif)[::-1]  # buffer row 0 is the bottom row of the picture
    if got.shape != (512, 530):
        sys.exit('%s: size %s' % (gif, got.shape[::-1]))
    want = np.zeros((512, 530), np.int32)
    tol = np.zeros((512, 530), np.int32)
    for k, name in enumerate(ccds, 1):
        a = frame(name)
        sky = np.float32(float(open(name, 'rb').read(2640)[2572:2640].split()[0]))
        bias = calib and os.path.join(calib, 'bias_%d.fit' % k)
        flat = calib and os.path.join(calib, 'f5822_%d.fit' % k)
        levelled = True
        if bias and os.path.exists(bias):
            a = (a - frame(bias)).astype(np.float32)
            if os.path.exists(flat):
                a = (a / frame(flat)).astype(np.float32)
                levelled = False
        if levelled:
            level(a, sky)
        s = (a[16:4016] - sky).astype(np.float32).reshape(250, 16, 256, 16).sum(axis=(1, 3), dtype=np.float64)
        x0, y0 = TILES[k]
        want[y0 + 1:y0 + 251, x0:x0 + 256] = np.floor(np.clip(s / 256 + 50, 0, 255))
        tol[y0 + 1:y0 + 251, x0:x0 + 256] = 2 if levelled else 0
        print('CCD %d: %s' % (k, 'levelled' if levelled else 'calibrated'))
    bad = np.abs(got - want) > tol
    if bad.any():
        r, c = np.argwhere(bad)[0]
        sys.exit('%s: %d pixels differ, first at buffer row %d column %d: %d, want %d'
                 % (gif, bad.sum(), r, c, got[r, c], want[r, c]))


main()
