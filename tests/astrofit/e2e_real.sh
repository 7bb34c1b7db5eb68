# End to end with the real source extractor on a generated reduced CCD file of
# CCD 2 (pointing error 10 s of time, -20 arcsec), in mosaic pointing mode.
set -eu
. "$SRC/tests/common/ends.sh"
cp "$FIXDIR/reduced/e5534.0045_2.fit" "$FIXDIR/reduced/e5534.0045_2.fit.truth" .
cp e5534.0045_2.fit orig.fit
"$BIN/astrofit" e5534.0045_2 % >out.txt
cat out.txt | grep -v starmap_star
grep -q '^ re_write fits head !$' out.txt
# The found offset, truth minus header: +150 arcsec of RA angle, +20 arcsec.
read -r sra sde <shift.tav
awk -v a="$sra" -v d="$sde" 'BEGIN { exit !(a > -2.6 && a < -2.4 && d > 0.25 && d < 0.42) }'
/usr/bin/python3 "$SRC/tests/astrofit/e2e_check.py" e5534.0045_2.fit orig.fit e5534.0045_2.fit.truth
# A second run without a mode leaves the file alone.
ends 0 "$BIN/astrofit" e5534.0045_2 >out.txt
test "$(cat out.txt)" = "$(printf '\tcoordinating already done !')"
