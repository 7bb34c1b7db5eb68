"""Checks a u-band catalogue extract against the database it was read from.

usage: check_uband.py EXTRACT CATDIR RA_HOURS DEC_DEG FIELD_ARCMIN LIMIT COLUMN
Rows must be in declination order, each the position, magnitude (in magnitude
column COLUMN, the others 0.000) and class of a database object, and every
object within the limit well inside the chart must be listed."""
import math, struct, sys

ext, catdir = sys.argv[1], sys.argv[2]
rc, dc, w, limit, col = (float(a) for a in sys.argv[3:8])
col = int(col)
lines = open(ext).read().split('\n')
assert lines[-1] == ''
assert lines[1] == '#' + '-' * 52 + '   u_psf        u_mod   typ', lines[1]
rows = lines[2:-1]

def name(z):
    return 'R%02d%c' % ((100 - z) // 4, 97 + (100 - z) % 4) if z <= 100 else \
           'M%02d%c' % ((z - 101) // 4, 97 + (z - 101) % 4)

objs = []
half = w / 120
# the chart's corners reach beyond its centre's declination plus or minus half the field
for z in range(int((dc - 1.5 * half + 25.25) * 4), int((dc + 1.5 * half + 25.25) * 4) + 1):
    data = open('%s/%s' % (catdir, name(z)), 'rb').read()
    for k in range(len(data) // 10):
        ra, d8, code = struct.unpack_from('<ffh', data, k * 10)
        objs.append((ra + 24 if ra < 0 else ra, 8 * d8, code))

def sexa(t):
    sign = -1 if t[0] == '-' else 1
    h, m, s = t[1:].split(':')
    return sign * (int(h) + int(m) / 60 + float(s) / 3600)

decs, seen = [], set()
for i, row in enumerate(rows, 1):
    assert len(row) == 79 and int(row[0:5]) == i, repr(row)
    assert row[32:51] == '0' * 19, row
    ra, de = sexa(row[5:18]), sexa(row[19:31])
    mags = [row[52:58], row[58:64], row[65:71], row[71:77]]
    assert all(m == ' 0.000' for j, m in enumerate(mags) if j != col), row
    match = [o for o in objs if abs(o[0] - ra) < 1e-6 and abs(o[1] - de) < 1e-5]
    assert len(match) == 1, (row, match)
    o = match[0]
    assert row[78] == ('s' if o[2] < 0 else 'g') and mags[col] == '%6.3f' % (abs(o[2]) / 1000), row
    decs.append(de)
    seen.add(o)
assert decs == sorted(decs), 'rows not in declination order'
want = {o for o in objs if abs(o[2]) <= limit * 1000 and abs(o[1] - dc) < 0.45 * half and
        abs(((o[0] - rc + 12) % 24 - 12) * 15 * math.cos(math.radians(dc))) < 0.45 * half}
assert want <= seen and len(want) > 5, (len(want), len(want - seen))
print('%d rows checked, %d inner objects all listed' % (len(rows), len(want)))
