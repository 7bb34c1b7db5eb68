# Inverts the amplifier placement of a raw mosaic frame and compares it with the CCD files the
# generator wrote directly; checks the raw frame's layout with an independent FITS reader and that
# subtracting each row's overscan median gives back the sky.
import sys
import numpy as np
from astropy.io import fits
from astropy.utils import iers

iers.conf.auto_download = False
raw, stem, sky = sys.argv[1], sys.argv[2], float(sys.argv[3])

with fits.open(raw) as h:
    assert len(h) == 17, len(h)
    assert h[0].header['NAXIS'] == 0
    assert h[0].header['RA'] == '05:30:10.00' and h[0].header['DEC'] == '+29:59:40.0'
    for e in h[1:]:
        assert e.data.shape == (2048, 2036), e.data.shape

b = open(raw, 'rb').read()
assert len(b) == 133548480, len(b)
prim = [b[i:i + 80] for i in range(0, 8640, 80)]
amp = {}
pos = 8640
for k in range(1, 5):
    for m in range(1, 5):
        pos += 5760
        amp[k, m] = np.frombuffer(b, '>i2', 2048 * 2036, pos).reshape(2048, 2036)
        pos += 2048 * 2036 * 2
        assert b[pos:pos + 1024] == bytes(1024)
        pos += 1024
assert pos == len(b)

for k in range(1, 5):
    ccd = np.empty((4096, 4072), '>i2')
    for m in range(1, 5):
        a = amp[k, m]
        # where each amplifier goes, before the overscan move (rows, columns reversed or not)
        low = k <= 2
        top = {1: low, 2: low, 3: not low, 4: not low}[m]
        right = {1: low, 2: not low, 3: low, 4: not low}[m]
        blk = a[::-1] if top else a
        if right:
            blk = blk[:, ::-1]
        rows = slice(2048, 4096) if top else slice(0, 2048)
        if right:
            ccd[rows, 2036:4072] = blk
        else:
            ccd[rows, 0:2036] = blk
    moved = np.concatenate([ccd[:, :2016], ccd[:, 2056:], ccd[:, 2016:2056]], axis=1)
    f = open('%s_%d.fit' % (stem, k), 'rb').read()
    head = [f[i:i + 80] for i in range(0, 8640, 80)]
    assert len(f) == 8640 + 4096 * 4072 * 2, len(f)
    assert head[8:] == prim[8:], k
    assert head[3].startswith(b'NAXIS1  =                 4072 / 4032+20*2 ')
    assert head[7][:31].decode() == 'CCD_NO: =                    %d ' % k
    data = np.frombuffer(f, '>i2', offset=8640).reshape(4096, 4072)
    assert np.array_equal(data, moved), 'CCD %d differs from the raw frame' % k
    # overscan subtraction as the reduction does it
    v = data.astype(np.int32) + 32768
    left = np.floor(np.median(v[:, 4032:4052], axis=1))
    right = np.floor(np.median(v[:, 4052:4072], axis=1))
    for r0 in (0, 2048):
        for lo, hi, os in ((0, 2016, left), (2016, 4032, right)):
            q = v[r0:r0 + 2048, lo:hi] - os[r0:r0 + 2048, None]
            med = np.median(q)
            assert abs(med - sky) < 4, (k, r0, lo, med)
    # the bias differs between amplifiers
    assert abs(np.median(left[:2048]) - np.median(right[:2048])) > 5
print('placement ok')

# The reduced file made directly is the CCD file turned, less its overscan level.
if len(sys.argv) > 4:
    f = open(sys.argv[4], 'rb').read()
    assert len(f) == 5760 + 4032 * 4096 * 4, len(f)
    red = np.frombuffer(f, '>f4', offset=5760).reshape(4032, 4096)
    data = np.frombuffer(open('%s_2.fit' % stem, 'rb').read(), '>i2', offset=8640).reshape(4096, 4072)
    v = data.astype(np.float64) + 32768
    v[:, :2016] -= np.floor(np.median(v[:, 4032:4052], axis=1))[:, None]
    v[:, 2016:4032] -= np.floor(np.median(v[:, 4052:4072], axis=1))[:, None]
    turned = v[:, :4032].T[::-1]  # reduced row R, column C = CCD row C, column 4031 - R
    diff = turned - red
    assert abs(np.median(diff)) <= 1 and np.percentile(np.abs(diff), 99) <= 6, \
        (np.median(diff), np.percentile(np.abs(diff), 99))
    print('reduced file ok')
