# The prompt path of both charts (no display: the window then cannot open and
# the program says so): answers, their bounds and defaults, the precession of
# the typed centre checked with astropy, an over-long answer asked again.
set -eu
ask() { printf "$2" | env -u DISPLAY timeout 20 "$BIN/$1" 2>/dev/null | grep -v 'star-->' >out.txt; }

ask starmap '3:46:02.11 23:35:47.8 1950.0\n2010\n5\n20\n'
grep -q '^limited mag:   10.0$' out.txt
grep -q '^Field: 20$' out.txt
grep -q 'cannot open the X window' out.txt
line=$(grep -- ' --> ' out.txt)
test "${line%% -->*}" = '3:46:02.11 23:35:47.8 1950.0'
/usr/bin/python3 - "${line#*--> }" <<'PY'
import sys
from astropy.utils import iers
iers.conf.auto_download = False
from astropy.coordinates import SkyCoord, FK5
import astropy.units as u
ra, de, ep = sys.argv[1].split()
assert ep == '(2010.0)', ep
got = SkyCoord(ra, de, unit=(u.hourangle, u.deg), frame=FK5(equinox='J2010'))
want = SkyCoord('3h46m02.11s', '23d35m47.8s', frame=FK5(equinox='J1950')).transform_to(FK5(equinox='J2010'))
sep = got.separation(want).arcsec
assert sep < 0.5, sep   # the epochs are fractional years, astropy's Julian epochs
PY

# out-of-range and empty answers; an answer longer than 79 characters is refused and asked again
ask starmap "$(printf '%0100d' 0)\\n5:30:00 30:00:00\\n1900\\n\\n\\n"
grep -q 'answer longer than 79 characters refused' out.txt
test "$(grep -c '^Input: alpha,delta,epoch' out.txt)" -eq 2
grep -q '^5:30:00 30:00:00 -->  05:30:00.000  30:00:00.00 (2000.0)$' out.txt
grep -q '^limited mag:   18.0$' out.txt
grep -q '^Field: 30$' out.txt

# epochs far outside their range count as outside it (answers that are not
# numbers are refused: tests/lib/mosaic/numbers.sh); empty answers keep the defaults
ask starmap '5:30:00,30:00:00,1e308\n1e308\n\n\n'
grep -q '^5:30:00,30:00:00,1e308 -->  05:30:00.000  30:00:00.00 (2000.0)$' out.txt
grep -q '^limited mag:   18.0$' out.txt
grep -q '^Field: 30$' out.txt

# a position as the programs print it (pointcal's CAL line, a chart's echo): its epoch in parentheses
ask starmap '05:30:00.00   30:00:00.0  (1950.0)\n\n\n\n'
grep -qxF '05:30:00.00   30:00:00.0  (1950.0) -->  05:33:12.033  30:02:03.88 (2000.0)' out.txt

# nuvmap: limit at least 15 and field 4 to 120 at the prompts
ask nuvmap '5:30:00 30:00:00\n\n12\n2\n'
grep -q '^limited mag:   15.0$' out.txt
grep -q '^Field: 4$' out.txt
ask nuvmap '5:30:00 30:00:00\n\n\n500\n'
grep -q '^limited mag:   20.0$' out.txt
grep -q '^Field: 120$' out.txt
