# The focus road on a generated raw focus frame: split, reduce CCD 2, mark with the real
# extractor behind srcxtr, measure; marks, centres, seeing and best focus against the truth.
set -eu
export PATH="$BIN:$PATH"
synthsky focus --raw --out focus.0067.fits --seed 3 >/dev/null
ccdsplit focus.0067.fits >/dev/null
ovred focus.0067_2.fit >/dev/null
echo "99.0 1000 1000" >test.cat  # stale: must never pass for this frame's list
focmark eocus.0067_2 >mark.out
grep -qx 'total: 12' mark.out
focstat eocus.0067_2 >stat.out
/usr/bin/python3 "$SRC/tests/focus/check_focus.py" focus.0067.fits.focus 2 eocus.0067_2.dat stat.out
