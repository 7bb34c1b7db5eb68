# End to end with the real source extractor on a generated reduced CCD file of
# CCD 2 (pointing error 10 s of time, -20 arcsec), in mosaic pointing mode.
set -eu
. "$SRC/tests/common/ends.sh"
"$BIN/synthsky" reduced --catalog "$CATDIR" --out e5534.0045_2.fit --ra 5.5 --dec 30 \
  --err-ra 10 --err-dec -20 --ccd 2 --seed 1 --fwhm 3.0 >/dev/null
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
