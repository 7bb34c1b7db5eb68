#!/usr/bin/python3
"""Independent checks of the overscan and bias reduction's output.

ovbias_check.py full CCDFILE BIAS REDFILE NIGHT
    Works out the per-row overscan medians, the running medians and the marks
    of the four gates afresh, prints the marks, and compares every pixel of the
    gates not marked 4 with CCD value - profile - bias (single precision, in
    that order). Exits 1 on any difference.
ovbias_check.py profile CCDFILE BIAS REDFILE
    Prints, for each CCD-file row, the profiles subtracted from the left and
    right data (CCD value - bias - reduced value, the median over the row) and
    the per-row medians of the two overscan strips: "row left right xd1 xd2".
ovbias_check.py levels REDFILE
    Prints the median of each gate's pixels, gates 1 to 4.
"""
import sys
import numpy as np

HALF = 2048


def ccd_values(name):
    raw = open(name, "rb").read()
    kh = 108 if any(raw[i * 80:i * 80 + 8] == b"END     " for i in range(108)) else 144
    data = np.frombuffer(raw, dtype=">i2", offset=kh * 80, count=4096 * 4072)
    return (data.astype(np.int32) + 32768).reshape(4096, 4072).astype(np.float32)


def reduced(name):
    return np.fromfile(name, dtype=">f4", offset=5760, count=4032 * 4096).reshape(4032, 4096).astype(np.float32)


def row_medians(a):
    strips = np.sort(a[:, 4032:4052], axis=1)
    left = np.trunc((strips[:, 9] + strips[:, 10]) / np.float32(2))
    s2 = np.sort(a[:, 4052:], axis=1)
    right = np.trunc((s2[:, 9] + s2[:, 10]) / np.float32(2))
    return left.astype(np.float32), right.astype(np.float32)


def running_median(v, w):
    n = len(v)
    out = np.empty(n, dtype=np.float32)
    for i in range(n):
        m = max(min(w, 2 * i + 1, 2 * (n - i) - 1), 9)
        s = min(max(i - m // 2, 0), n - m)
        out[i] = np.trunc(np.partition(v[s:s + m], m // 2)[m // 2])
    return out


def mark(xd):
    yd, zd = running_median(xd, 99), running_median(xd, 499)
    w = running_median(yd, 999)
    d = np.abs(np.trunc(yd - zd)[99:HALF - 99].astype(np.int64))
    e = np.abs(np.trunc(zd - w)[99:HALF - 99].astype(np.int64))
    s1 = int(np.sum(np.where(d > 2, (d - 2) ** 2, 0)))
    s2 = int(np.sum(np.where(e > 1, (e - 1) ** 2, 0)))
    if s1 == 0:
        return "1", zd
    if s2 <= 1:
        return "2", zd
    if np.all(np.abs(np.diff(w)) <= 1):
        return "3", zd
    return "4", None


def full(ccdname, biasname, redname, night):
    a = ccd_values(ccdname)
    bias = reduced(biasname)
    out = reduced(redname)
    xd = row_medians(a)
    marks, bad = "", []
    # gate: side (0 left, 1 right), CCD rows, data columns
    gates = [(0, 0), (1, 0), (0, HALF), (1, HALF)]
    for g, (side, r0) in enumerate(gates):
        m, prof = mark(xd[side][r0:r0 + HALF])
        marks += m
        if prof is None:
            continue
        if night <= 5700:
            prof = (np.minimum.accumulate(prof) if r0 == 0 else
                    np.minimum.accumulate(prof[::-1])[::-1])
        s0 = side * 2016
        # Reduced rows 4031 - s for data columns s, reduced columns = CCD rows.
        want = a[r0:r0 + HALF, s0:s0 + 2016] - prof[:, None]
        want = want.T[::-1, :]
        rows = slice(4031 - (s0 + 2015), 4032 - s0)
        want = want - bias[rows, r0:r0 + HALF]
        got = out[rows, r0:r0 + HALF]
        if not np.array_equal(want.view(np.uint32), got.view(np.uint32)):
            n = int(np.sum(want.view(np.uint32) != got.view(np.uint32)))
            bad.append("gate %d: %d pixels differ" % (g + 1, n))
    print(marks)
    for b in bad:
        print(b)
    return 1 if bad else 0


def profile(ccdname, biasname, redname):
    a = ccd_values(ccdname)
    bias = reduced(biasname)
    out = reduced(redname)
    xd1, xd2 = row_medians(a)
    # CCD row r is reduced column r; data column s is reduced row 4031 - s. Any
    # column serves: a few are taken and their median printed.
    cols = [[100, 1000, 1900], [2116, 3000, 3900]]
    left, right = [np.median([a[:, s].astype(np.float64) - bias[4031 - s, :] - out[4031 - s, :]
                              for s in side], axis=0) for side in cols]
    for r in range(4096):
        print("%d %.3f %.3f %.0f %.0f" % (r, left[r], right[r], xd1[r], xd2[r]))
    return 0


def levels(redname):
    out = reduced(redname)
    g = [out[2016:, :2048], out[:2016, :2048], out[2016:, 2048:], out[:2016, 2048:]]
    print(" ".join("%.2f" % np.median(x) for x in g))
    return 0


if __name__ == "__main__":
    cmd = sys.argv[1]
    if cmd == "full":
        sys.exit(full(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])))
    if cmd == "profile":
        sys.exit(profile(*sys.argv[2:5]))
    if cmd == "levels":
        sys.exit(levels(sys.argv[2]))
    sys.exit(__doc__)
