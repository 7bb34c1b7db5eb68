"""Expected thumbnail of a FITS file, worked out here from its bytes, against
the GIF read back by netpbm's decoder.

usage: thumbs.py FITS GIF [TOLERANCE]
Files named "e..." and CCD files of the splitter have their quadrants levelled
to a histogram mode; here the mode is estimated, so those compare within
TOLERANCE grey levels. Everything else must match exactly."""
import subprocess
import sys

import numpy as np


def cards(raw, first, n):
    return [raw[80 * k:80 * k + 80].decode('latin-1') for k in range(first, first + n)]


def find(block, key):
    for k, c in enumerate(block):
        if c[:8] == key:
            return k
    return None


def read_fits(name):
    raw = open(name, 'rb').read()
    head = cards(raw, 0, 36)
    bitpix, n1, n2 = (int(head[k][20:].split()[0]) for k in (1, 3, 4))
    pos = 0
    while find(cards(raw, pos // 80, 36), 'END     ') is None:
        pos += 2880
    pos += 2880
    if bitpix == 16:
        k = find(head, 'BZERO   ')
        bzero = int(head[k][12:].split()[0]) if k is not None else 0
        a = np.frombuffer(raw, '>i2', n1 * n2, pos).astype(np.float32) + np.float32(bzero)
    else:
        a = np.frombuffer(raw, '>f4', n1 * n2, pos).astype(np.float32)
    return head, a.reshape(n2, n1)


def level(a, sky):
    n2, n1 = a.shape
    h, w = n2 // 2, n1 // 2
    for r0, c0 in ((0, 0), (0, w), (h, 0), (h, w)):
        win = a[r0 + min(900, h - 100):r0 + min(900, h - 100) + 100, c0 + min(900, w - 100):c0 + min(900, w - 100) + 100]
        m = 2 * np.median(np.trunc(win / 2))
        a[r0:r0 + h, c0:c0 + w] -= np.float32(m - sky)


def expected(name):
    head, a = read_fits(name)
    n2, n1 = a.shape
    i8 = 1
    for lim in (512, 1024, 2048, 4096):
        if n1 > lim or n2 > lim:
            i8 = 2 * lim // 512
    kind = 2 if find(head, 'SUP_BIAS') is not None else 1 if find(head, 'SUP_FLAT') is not None else 0
    approx = False
    if find(head, 'SKYADU  ') is not None:
        sky = np.float32(float(head[32][12:].split()[0]))
    elif n1 == 4072:
        a = a.T[::-1, :].copy()
        level(a, 0)
        sky, approx = np.float32(0), True
        n2, n1 = a.shape
    else:
        rows = (1000, 3000) if n2 > 3000 else (n2 // 4, 3 * n2 // 4)
        cols = (1000, 3000) if n1 > 3000 else (n1 // 4, 3 * n1 // 4)
        sky = min([np.float32(10000)] + [a[r, c] for r in rows for c in cols])
    if name.split('/')[-1].startswith('e'):
        level(a, sky)
        approx = True
    if kind:
        sky = np.float32(0)
    h, w = n2 // i8, n1 // i8
    d = (a[:h * i8, :w * i8] - sky).astype(np.float32)
    s = d.reshape(h, i8, w, i8).sum(axis=(1, 3), dtype=np.float64)
    div = {0: i8 * i8, 1: 1.0, 2: 10.0}[kind]
    v = s / div + 50
    return np.floor(np.clip(v, 0, 255)).astype(np.int32), approx


def decode(gif):
    pnm = subprocess.run(['giftopnm', gif], check=True, capture_output=True).stdout
    magic, w, h, maxval, rest = pnm.split(maxsplit=4)
    assert magic == b'P5' and maxval == b'255', (magic, maxval)
    return np.frombuffer(rest, np.uint8, int(w) * int(h)).reshape(int(h), int(w)).astype(np.int32)


def main():
    fits, gif = sys.argv[1], sys.argv[2]
    tol = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    want, approx = expected(fits)
    got = decode(gif)[::-1]  # the bottom row of the picture is thumbnail row 0
    if got.shape != want.shape:
        sys.exit('%s: size %s, want %s' % (gif, got.shape[::-1], want.shape[::-1]))
    diff = np.abs(got - want)
    limit = tol if approx else 0
    if diff.max() > limit:
        r, c = np.unravel_index(diff.argmax(), diff.shape)
        sys.exit('%s: %d pixels differ by more than %d, worst at row %d column %d: %d, want %d'
                 % (gif, (diff > limit).sum(), limit, r, c, got[r, c], want[r, c]))
    print('%s: %dx%d %s' % (gif, want.shape[1], want.shape[0], 'within %d' % tol if approx else 'exact'))


if __name__ == '__main__':
    main()
