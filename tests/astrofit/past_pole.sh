# A pointing 0.1 degree from the south pole puts CCD 2's centre 0.166 degree past it, where the
# calibration's starting point is the same place seen from the other side: the catalogue window
# must be that place's, the plate must come out at the truth, and the shift found (pointing
# without error) must be none, not half a turn.
set -eu
"$BIN/synthsky" reduced --catalog "$CATDIR" --out e5534.0050_2.fit --ra 0.2 --dec -89.9 \
  --ccd 2 --seed 6 >/dev/null
"$BIN/astrofit" e5534.0050_2 % >out.txt
grep -v starmap_star out.txt
grep -q '^ re_write fits head !$' out.txt
/usr/bin/python3 "$SRC/tests/astrofit/plate_check.py" e5534.0050_2.fit.truth 0.02 e5534.0050_2.fit:2
read -r sra sde <shift.tav
awk -v a="$sra" -v d="$sde" 'BEGIN { exit !(a > -0.2 && a < 0.2 && d > -0.2 && d < 0.2) }' ||
  { echo "shift $sra $sde, wanted none"; exit 1; }
