#!/usr/bin/env bash
# pointcal near both poles, on generated raw frames with a pointing error of 10 s of time and
# -20 arcsec: at +88.5 (CCDs 2 and 3 ten degrees of RA either side of the pointing) and at -89
# just east of 0 h (the CCDs on both sides of it). Both CCDs' plates must come out within
# 0.02 arcsec of the truth, and the printed offsets must be the injected error within
# 0.1 arcsec on the sky.
set -u
PATH="$BIN:$PATH"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
truth() { sed -n "s/^$2[[:space:]]*=[[:space:]]*//p" "$1" | head -1; }

while read -r name ra dec seed; do
  mkdir "$name" && cd "$name" || exit 1
  synthsky raw --catalog "$CATDIR" --out "$name.fits" --ra "$ra" --dec "$dec" --err-ra 10 \
    --err-dec -20 --seed "$seed" >synthsky.log 2>&1 || { cat synthsky.log; fail "$name: synthsky"; cd ..; continue; }
  pointcal "$name.fits" >out.txt
  grep -v starmap_star out.txt | tail -6
  /usr/bin/python3 "$SRC/tests/astrofit/plate_check.py" "$name.fits.truth" 0.02 \
    "e${name#d}_2.fit:2" "e${name#d}_3.fit:3" || fail "$name: plates"
  tail -1 out.txt | tr '()' '  ' | awk -v wr="$(truth "$name.fits.truth" err_ra_sec)" \
    -v wd="$(truth "$name.fits.truth" err_dec_arcsec)" -v dec="$dec" '
    NF != 3 { print "offset line: " $0; exit 1 }
    { dra = ($1 - wr) * 15 * cos(dec * 3.141592653589793 / 180); dde = $3 - wd
      printf "offsets %s s %s arcsec: off by %.3f %.3f arcsec on the sky\n", $1, $3, dra, dde
      if (dra < -0.1 || dra > 0.1 || dde < -0.1 || dde > 0.1) exit 1 }' || fail "$name: offsets"
  rm -f "$name.fits" e*.fit
  cd ..
done <<'CASES'
d5534.0046 7 88.5 4
d5534.0047 0.3 -89 5
CASES

[ "$fails" -eq 0 ] || { echo "$fails failure(s)"; exit 1; }
echo "poles: pass"
