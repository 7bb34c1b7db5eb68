# The world-coordinate cards against the plate across the sky: generated reduced
# CCD files of CCD 2 at declinations 0 (the CCD across 0 h), +60, +85 and -60
# (the +30 frame is the end-to-end test's), calibrated in mosaic pointing mode
# and read by astropy; one is observed in 2019 for a longer turn of the equinox.
set -eu
while read -r ra dec date; do
  mkdir "f$dec"
  cd "f$dec"
  "$BIN/synthsky" reduced --catalog "$CATDIR" --out e5534.0045_2.fit --ra "$ra" --dec "$dec" \
    --err-ra 10 --err-dec -20 --ccd 2 --seed 1 --date "$date" >/dev/null
  "$BIN/astrofit" e5534.0045_2 % >out.txt
  grep -q '^ re_write fits head !$' out.txt
  echo "Dec $dec:"
  /usr/bin/python3 "$SRC/tests/astrofit/wcs_check.py" e5534.0045_2.fit e5534.0045_2.fit.truth
  cd ..
  rm -r "f$dec"
done <<'CASES'
23.981443 0 2010-12-03T08:00:00
8 60 2010-12-03T08:00:00
3 85 2010-12-03T08:00:00
21 -60 2019-06-15T20:00:00
CASES
