#!/usr/bin/python3
"""Independent checks of the splitter's and the overscan reduction's outputs.

verify.py split RAW CCDFILE K   the CCD file of CCD K against the raw frame
verify.py reduce CCDFILE REDFILE  the reduced file's pixels against the CCD file
Prints what differs and exits 1; exits 0 when all agrees.
"""
import sys
import numpy as np

AMP = 2048 * 2036 * 2
EXT = 72 * 80 + AMP + 1024


def header_cards(name):
    with open(name, "rb") as f:
        head = f.read(144 * 80)
    kh = 108 if b"END     " in [head[i * 80:i * 80 + 8] for i in range(108)] else 144
    return kh, head[:kh * 80]


def split(rawname, ccdname, k):
    raw = np.memmap(rawname, dtype=np.uint8, mode="r")
    ccd = np.memmap(ccdname, dtype=np.uint8, mode="r")
    kh, head = header_cards(rawname)
    bad = []
    if len(ccd) != kh * 80 + 4096 * 4072 * 2:
        return ["size %d" % len(ccd)]
    cards = [
        "SIMPLE  =                    T /", "BITPIX  =                   16 /",
        "NAXIS   =                    2 /", "NAXIS1  =                 4072 / 4032+20*2",
        "NAXIS2  =                 4096 /", "BZERO   =                32768 /",
        "BSCALE  =                    1 /"]
    want = b"".join(c.ljust(80).encode() for c in cards)
    c8 = head[560:640]
    want += b"CCD_NO: =                    %d /" % k + c8[32:33] + b" " * 27 + c8[60:80]
    want += head[640:]
    if ccd[:kh * 80].tobytes() != want:
        bad.append("header")
    pre = np.zeros((4096, 4072), dtype=">u2")
    for m in range(1, 5):
        off = kh * 80 + (4 * (k - 1) + m - 1) * EXT + 72 * 80
        a = raw[off:off + 2048 * 2036 * 2].view(">u2").reshape(2048, 2036)
        low = k <= 2
        flip = (m <= 2) if low else (m >= 3)       # R = 4095 - r
        mirror = (m in (1, 3)) if low else (m in (2, 4))  # C = 4071 - s
        rows = slice(2048, 4096) if flip else slice(0, 2048)
        cols = slice(2036, 4072) if mirror else slice(0, 2036)
        v = a[::-1] if flip else a
        pre[rows, cols] = v[:, ::-1] if mirror else v
    moved = np.concatenate([pre[:, :2016], pre[:, 2056:], pre[:, 2016:2056]], axis=1)
    got = ccd[kh * 80:].view(">u2").reshape(4096, 4072)
    if not np.array_equal(got, moved):
        n = np.argwhere(got != moved)
        bad.append("pixels differ at %d places, first %s" % (len(n), n[0]))
    return bad


def reduce(ccdname, redname):
    kh, _ = header_cards(ccdname)
    a = np.fromfile(ccdname, dtype=">i2", offset=kh * 80).reshape(4096, 4072).astype(np.float32) + np.float32(32768)
    def med(strip):
        s = np.sort(strip, axis=1)
        return np.trunc((s[:, 9] + s[:, 10]) / np.float32(2)).astype(np.float32)
    xd1, xd2 = med(a[:, 4032:4052]), med(a[:, 4052:4072])
    sub = np.empty((4096, 4032), dtype=np.float32)
    sub[:, :2016] = a[:, :2016] - xd1[:, None]
    sub[:, 2016:4032] = a[:, 2016:4032] - xd2[:, None]
    want = sub.T[::-1]  # stored row 4031 - s, column r
    red = np.memmap(redname, dtype=np.uint8, mode="r")
    bad = []
    if len(red) != 5760 + 4032 * 4096 * 4:
        return ["size %d" % len(red)]
    if b"\0" in red[:5760].tobytes():
        bad.append("zero byte in header")
    got = red[5760:].view(">f4").reshape(4032, 4096)
    if not np.array_equal(got, want):
        n = np.argwhere(got != want)
        bad.append("pixels differ at %d places, first %s" % (len(n), n[0]))
    return bad


def main():
    if sys.argv[1] == "split":
        bad = split(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    else:
        bad = reduce(sys.argv[2], sys.argv[3])
    for b in bad:
        print("%s: %s" % (sys.argv[3], b))
    sys.exit(1 if bad else 0)


main()
