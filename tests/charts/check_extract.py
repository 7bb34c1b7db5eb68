"""Checks a star-chart catalogue extract against the zone files it was read from.

usage: check_extract.py EXTRACT CATDIR RA_HOURS DEC_DEG FIELD_ARCMIN
Every row must be the zone record its number names (position at epoch 2000,
magnitude, class), rows must come zone after zone in file order, and every
record well inside the chart must be listed."""
import math, struct, sys

ext, catdir, rc, dc, w = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
lines = open(ext).read().split('\n')
assert lines[-1] == '', 'extract must end with a newline'
rows = lines[2:-1]
assert lines[1] == '#' + '-' * 60, lines[1]

def sexa(t, hours):
    sign = -1 if t[0] == '-' else 1
    h, m, s = t[1:].split(':')
    return sign * (int(h) + int(m) / 60 + float(s) / 3600)

zones = {}
def record(z, k):
    if z not in zones:
        zones[z] = open('%s/u%03d' % (catdir, z), 'rb').read()
    ra, spd, mag, pmra, pmde = struct.unpack_from('<iihhh', zones[z], (k - 1) * 14)
    return ra / 3600000 / 15, (spd - 90 * 3600000) / 3600000, mag

seen = []
for i, row in enumerate(rows, 1):
    assert len(row) == 60, repr(row)
    assert int(row[0:5]) == i, row
    assert row[31:33] == ' (' and row[39:41] == ') ' and row[44] == '-', row
    z, k = int(row[41:44]), int(row[45:51])
    ra, de, mag = record(z, k)
    assert abs(sexa(row[5:18], True) - ra) < 0.0006 / 3600, (row, ra)
    assert abs(sexa(row[19:31], False) - de) < 0.006 / 3600, (row, de)
    assert row[52] == ('s' if mag >= 0 else 'g') and row[54:60] == '%6.3f' % (abs(mag) / 1000), row
    seen.append((z, k))
assert seen == sorted(seen), 'rows not in zone and file order'

# completeness: every record within 0.45 of the half field of the centre
half = w / 120
z1, z2 = int(1 + 2 * (90 + dc - half)), int(0.9999 + 2 * (90 + dc + half))
want = set()
for z in range(z1, z2 + 1):
    data = open('%s/u%03d' % (catdir, z), 'rb').read()
    for k in range(1, len(data) // 14 + 1):
        ra, de, mag = record(z, k)
        dra = (ra - rc + 12) % 24 - 12
        if abs(dra * 15 * math.cos(math.radians(dc))) < 0.45 * half and abs(de - dc) < 0.45 * half \
                and abs(mag) <= 18000:
            want.add((z, k))
missing = want - set(seen)
assert not missing and len(want) > 50, (len(want), sorted(missing)[:5])
print('%d rows checked, %d inner records all listed' % (len(rows), len(want)))
