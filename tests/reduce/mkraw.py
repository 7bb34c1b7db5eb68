#!/usr/bin/python3
"""Writes a raw mosaic frame for the reduce tests: primary header without data,
then 16 amplifier extensions (72 cards, 2048 x 2036 big-endian int16 with
BZERO 32768, 1024 padding bytes).

mkraw.py OUT [--cards 108|144] [--ccdbin N] [--naxis N] [--noend]
             [--truncate BYTES] [--seed N] [--header-only]
Pixel values: sky about 1000 (+ 10 per amplifier), noise, a few stars; overscan
columns about 300 with a slow drift along the rows and noise.
"""
import argparse
import numpy as np


def card(text):
    assert len(text) <= 80, text
    return text.ljust(80)


def kv(key, value, comment=""):
    t = "%-8s= %20s" % (key, value)
    if comment:
        t += " / " + comment
    return card(t)


def primary(cards, ccdbin, naxis, noend):
    h = [kv("SIMPLE", "T", "camera"), kv("BITPIX", "16"), kv("NAXIS", str(naxis)),
         kv("EXTEND", "T"), kv("NEXTEND", "16"), kv("ORIGIN", "'camera'"),
         kv("DATE", "'2009-01-15'"),
         card("IMAGETYP=             'object' /X" + "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJK")]
    h += [kv("DATE-OBS", "'2009-01-15'", "UT date"), kv("TIME-OBS", "'14:22:05.12'", "UT time"),
          kv("EXPTIME", "60.0", "seconds"), kv("RA", "'05:30:00.00'", "right ascension"),
          kv("DEC", "'+30:00:00.0'", "declination"), kv("HA", "'-00:12:00.0'", "hour angle"),
          kv("EPOCH", "2000.0", "equinox"), kv("FILTER", "'R'", "filter"),
          kv("FOCUSVAL", "245", "focus"), kv("OBJECT", "'field 1'", "object"),
          kv("INSTRUME", "'mosaic4k'", "camera"), kv("RDNOISE", "8.0", "read noise"),
          kv("GAIN", "2.0", "gain")]
    for n in range(1, 17):
        h.append(kv("RDNOIS%d" % n, "%.1f" % (5 + n * 0.3), "amp %d" % n))
        h.append(kv("GAIN%d" % n, "%.2f" % (1.5 + n * 0.02), "amp %d" % n))
    h += [kv("FILENAME", "'d5534.0045'", "file"), kv("OBSERVER", "'someone'", "observer"),
          kv("OPERATOR", "'night op'", "operator"), kv("SITEELEV", "1000", "metres"),
          kv("SITELAT", "'+40:23:36'", "latitude"), kv("SITELONG", "'117:34:28'", "longitude"),
          kv("CAMTEMP", "-110.0", "camera"), kv("READ_SPD", "'fast'", "read speed"),
          kv("TEMPS1", "-100.1", "sensor")]
    for n in range(6):
        h.append(kv("WEATHER%d" % n, "'w%d value text'" % n, "weather %d" % n))
    if ccdbin is not None:
        h.append(kv("CCDBIN1", str(ccdbin), "binning"))
    total = 108 if cards == 108 else 144
    if cards == 144:
        while len(h) < 110:
            h.append(card("COMMENT   filler"))
    if not noend:
        h.append(card("END"))
    assert len(h) <= total
    h += [card("")] * (total - len(h))
    return "".join(h).encode("ascii")


def amp_image(rng, k, m):
    img = rng.normal(1000 + 10 * (4 * (k - 1) + m), 8, size=(2048, 2036))
    rows = np.arange(2048)[:, None]
    img[:, 2016:] = 300 + 3 * m + (rows % 97) * 0.5 + rng.normal(0, 4, size=(2048, 20))
    for _ in range(20):
        y, x = rng.integers(10, 2038), rng.integers(10, 2006)
        img[y - 2:y + 3, x - 2:x + 3] += 5000
    img[0, 0] = 0          # stored as 0x80 0x00
    img[2047, 2015] = 65535  # stored as 0x7f 0xff
    v = np.clip(np.rint(img), 0, 65535).astype(np.int32) - 32768
    return v.astype(">i2").tobytes()


def ext_header(k, m):
    h = [kv("XTENSION", "'IMAGE'"), kv("BITPIX", "16"), kv("NAXIS", "2"),
         kv("NAXIS1", "2036"), kv("NAXIS2", "2048"), kv("BZERO", "32768")]
    while len(h) < 24:
        h.append(card("COMMENT   extension"))
    h.append(card("EXTNAME = 'im%d'  ccd %d amp %d%s|" % (4 * (k - 1) + m, k, m, " " * 40)))
    h.append(card("END"))
    h += [card("")] * (72 - len(h))
    return "".join(h).encode("ascii")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("out")
    p.add_argument("--cards", type=int, default=108)
    p.add_argument("--ccdbin", type=int)
    p.add_argument("--naxis", type=int, default=0)
    p.add_argument("--noend", action="store_true")
    p.add_argument("--truncate", type=int)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--header-only", action="store_true")
    a = p.parse_args()
    rng = np.random.default_rng(a.seed)
    with open(a.out, "wb") as f:
        f.write(primary(a.cards, a.ccdbin, a.naxis, a.noend))
        if a.header_only:
            return
        for k in range(1, 5):
            for m in range(1, 5):
                f.write(ext_header(k, m))
                f.write(amp_image(rng, k, m))
                f.write(b"\0" * 1024)
        if a.truncate is not None:
            f.truncate(a.truncate)


if __name__ == "__main__":
    main()
