"""Checks a star-chart catalogue extract against the zone files it was read from.

usage: check_extract.py EXTRACT CATDIR RA_HOURS DEC_DEG FIELD_ARCMIN [OBS_EPOCH]
The extract is one of chart epoch 2000. Every row must be the zone record its
number names (position at 2000 carried by the record's own motion to OBS_EPOCH
when that is above 2000, within 0.01 arcsec; magnitude, class), rows must come
zone after zone in file order, and every record whose catalogue position falls
on the chart must be listed (the chart: the gnomonic square of pixels -1 to 511
about the centre, 510 pixels to the field)."""
import math, struct, sys

ext, catdir, rc, dc, w = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
years = max(float(sys.argv[6]) - 2000, 0) if len(sys.argv) > 6 else 0
lines = open(ext).read().split('\n')
assert lines[-1] == '', 'extract must end with a newline'
rows = lines[2:-1]
assert lines[1] == '#' + '-' * 60, lines[1]


def sexa(t):
    sign = -1 if t[0] == '-' else 1
    h, m, s = t[1:].split(':')
    return sign * (int(h) + int(m) / 60 + float(s) / 3600)


def vec(ra_h, de):
    a, d = math.radians(15 * ra_h), math.radians(de)
    return (math.cos(d) * math.cos(a), math.cos(d) * math.sin(a), math.sin(d))


def axes(ra_h, de):
    """East and north unit vectors at a position."""
    a, d = math.radians(15 * ra_h), math.radians(de)
    return ((-math.sin(a), math.cos(a), 0),
            (-math.sin(d) * math.cos(a), -math.sin(d) * math.sin(a), math.cos(d)))


def dot(u, v):
    return sum(p * q for p, q in zip(u, v))


def moved(ra, de, pmra, pmde):
    """Unit vector of a star carried along its great circle by its motion."""
    p, (e, n) = vec(ra, de), axes(ra, de)
    k = math.radians(years * 0.1 / 3600000)
    v = [p[i] + k * (pmra * e[i] + pmde * n[i]) for i in range(3)]
    r = math.sqrt(dot(v, v))
    return [c / r for c in v]


hs = math.radians(w / 120)
hs2 = 255 / hs
centre, (east, north) = vec(rc, dc), axes(rc, dc)


def chart_pixel(ra, de):
    """Chart pixel before truncation of a J2000 position (None behind the sky)."""
    v = vec(ra, de)
    c = dot(v, centre)
    if c <= 0:
        return None
    return 0.5 + (hs - dot(v, east) / c) * hs2, 510.5 + (dot(v, north) / c - hs) * hs2


def on_chart(ra, de, margin):
    p = chart_pixel(ra, de)
    return p is not None and all(-1 + margin < q < 511 - margin for q in p)


zones = {}


def record(z, k):
    if z not in zones:
        zones[z] = open('%s/u%03d' % (catdir, z), 'rb').read()
    ra, spd, mag, pmra, pmde = struct.unpack_from('<iihhh', zones[z], (k - 1) * 14)
    return ra / 3600000 / 15, (spd - 90 * 3600000) / 3600000, mag, pmra, pmde


seen, worst = [], 0
for i, row in enumerate(rows, 1):
    assert len(row) == 60, repr(row)
    assert int(row[0:5]) == i, row
    assert row[31:33] == ' (' and row[39:41] == ') ' and row[44] == '-', row
    z, k = int(row[41:44]), int(row[45:51])
    ra, de, mag, pmra, pmde = record(z, k)
    want = moved(ra, de, pmra, pmde)
    got = vec(sexa(row[5:18]), sexa(row[19:31]))
    miss = math.degrees(2 * math.asin(min(1, math.dist(want, got) / 2))) * 3600
    worst = max(worst, miss)
    assert miss < 0.01, (row, miss)
    assert row[52] == ('s' if mag >= 0 else 'g') and row[54:60] == '%6.3f' % (abs(mag) / 1000), row
    assert on_chart(ra, de, -1e-6), (row, chart_pixel(ra, de))
    seen.append((z, k))
assert seen == sorted(seen), 'rows not in zone and file order'

# completeness over the whole chart, its corners and a pole on it included
half = w / 120
z1 = max(1, int(1 + 2 * (90 + max(dc - 1.5 * half, -90))))
z2 = min(360, int(1 + 2 * (90 + min(dc + 1.5 * half, 89.999))))
want = set()
for z in range(z1, z2 + 1):
    data = open('%s/u%03d' % (catdir, z), 'rb').read()
    for k in range(1, len(data) // 14 + 1):
        ra, de, mag = record(z, k)[:3]
        if abs(mag) <= 18000 and on_chart(ra, de, 1e-6):
            want.add((z, k))
missing = want - set(seen)
assert not missing and len(want) > 50, (len(want), sorted(missing)[:5])
print('%d rows checked (largest miss %.4f arcsec), all %d records on the chart listed' %
      (len(rows), worst, len(want)))
