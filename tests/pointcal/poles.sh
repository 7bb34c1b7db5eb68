#!/usr/bin/env bash
# pointcal near both poles, on generated raw frames with a known pointing error (the rows of one
# group, given as the argument): at +88.5 (CCDs 2 and 3 ten degrees of RA either side of the
# pointing) and at -89 just east of 0 h (the CCDs on both sides of it); at +89.75, +89.9 and
# -89.9, where the CCDs' RA offsets span hours and a pole-side CCD lies past the pole, with
# CCDs 2 and 3 and with all four. A run ends with the status of its row: with 0, every CCD it
# took has its plate within the row's limit of the truth (0.02 arcsec; 0.03 where the outer CCDs
# take part) and the printed offsets are the injected error within 0.1 arcsec on the sky; with 1 (allowed where the calibration may fail that near
# the pole), it says it cannot work out the pointing and prints no offsets.
set -u
PATH="$BIN:$PATH"
group=${1:?usage: poles.sh GROUP}
fails=0 runs=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
truth() { sed -n "s/^$2[[:space:]]*=[[:space:]]*//p" "$1" | head -1; }

while read -r g name ra dec err_ra err_dec seed mode plate ends; do
  [ "$g" = "$group" ] || continue
  runs=$((runs + 1))
  dir="$name-$dec$mode"
  mkdir "$dir" && cd "$dir" || exit 1
  synthsky raw --catalog "$CATDIR" --out "$name.fits" --ra "$ra" --dec "$dec" --err-ra "$err_ra" \
    --err-dec "$err_dec" --seed "$seed" >synthsky.log 2>&1 || { cat synthsky.log; fail "$dir: synthsky"; cd ..; continue; }
  status=0
  if [ "$mode" = '!' ]; then pointcal "$name.fits" '!' >out.txt || status=$?; else pointcal "$name.fits" >out.txt || status=$?; fi
  grep -v starmap_star out.txt | grep -E '^([1-4]: |OBS|CAL|Sorry| )' | tail -8
  case "|$ends|" in *"|$status|"*) ;; *) fail "$dir: status $status, not $ends" ;; esac
  if [ "$status" -ne 0 ]; then
    grep -q '^Sorry, I cannot work out!!$' out.txt || fail "$dir: status $status without saying so"
    grep -q '^CAL:' out.txt && fail "$dir: a calibrated pointing printed with status $status"
  else
    # the CCDs pointcal took, by their lines
    ccds=$(grep -oE '^[1-4]: ' out.txt | cut -c1)
    plates=()
    for k in $ccds; do plates+=("e${name#d}_$k.fit:$k"); done
    /usr/bin/python3 "$SRC/tests/astrofit/plate_check.py" "$name.fits.truth" "$plate" "${plates[@]}" \
      || fail "$dir: plates"
    tail -1 out.txt | tr '()' '  ' | awk -v wr="$(truth "$name.fits.truth" err_ra_sec)" \
      -v wd="$(truth "$name.fits.truth" err_dec_arcsec)" -v dec="$dec" '
      NF != 3 { print "offset line: " $0; exit 1 }
      { dra = ($1 - wr) * 15 * cos(dec * 3.141592653589793 / 180); dde = $3 - wd
        printf "offsets %s s %s arcsec: off by %.3f %.3f arcsec on the sky\n", $1, $3, dra, dde
        if (dra < -0.1 || dra > 0.1 || dde < -0.1 || dde > 0.1) exit 1 }' || fail "$dir: offsets"
  fi
  rm -f "$name.fits" e*.fit
  cd ..
done <<'CASES'
near d5534.0046 7 88.5 10 -20 4 - 0.02 0
near d5534.0047 0.3 -89 10 -20 5 - 0.02 0
pair d5534.0048 6 89.75 10 -2 4 - 0.02 0
pair d5534.0048 6 89.9 10 -2 4 - 0.02 0|1
pair d5534.0048 6 -89.9 10 -2 4 - 0.02 0|1
all d5534.0048 6 89.75 10 -2 4 ! 0.03 0
all d5534.0048 6 89.9 10 -2 4 ! 0.03 0|1
all d5534.0048 6 -89.9 10 -2 4 ! 0.03 0|1
CASES

[ "$runs" -gt 0 ] || { echo "no rows in group $group"; exit 1; }
[ "$fails" -eq 0 ] || { echo "$fails failure(s)"; exit 1; }
echo "poles ($group): pass"
