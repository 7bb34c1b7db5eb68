#!/usr/bin/env bash
# pointcal with the real splitter, reduction, calibration and source extractor, on generated raw
# frames with a known pointing error: the default mode on the shared full frame, and the
# all-CCD mode on a frame just east of 0 h whose CCDs lie on both sides of it.
set -u
PATH="$BIN:$PATH"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
truth() { sed -n "s/^$2[[:space:]]*=[[:space:]]*//p" "$1" | head -1; }

# check_offsets OUT TRUTH: the printed offsets equal the injected error within 0.3 arcsecond.
check_offsets() {
  local want_ra want_de dec
  want_ra=$(truth "$2" err_ra_sec)
  want_de=$(truth "$2" err_dec_arcsec)
  dec=$(truth "$2" true_dec_deg)
  tail -1 "$1" | tr '()' '  ' | awk -v wr="$want_ra" -v wd="$want_de" -v dec="$dec" '
    NF != 3 { print "offset line: " $0; exit 1 }
    { c = cos(dec * 3.141592653589793 / 180)
      dra = ($1 - wr) * 15 * c; dde = $3 - wd
      printf "offsets %s s %s arcsec; injected %s s %s arcsec; off by %.2f %.2f arcsec\n", $1, $3, wr, wd, dra, dde
      if (dra < -0.3 || dra > 0.3 || dde < -0.3 || dde > 0.3) exit 1 }' || fail "$1: offsets"
}
# ccdlines OUT: the CCD numbers of pointcal's CCD lines (the calibration prints between them).
ccdlines() { grep -E '^[1-4]: [ -][0-9]{2}:[0-9]{2}:[0-9.]+ +[ -][0-9]{2}:[0-9]{2}:' "$1" | cut -c1 | tr -d '\n'; }
# card_value FILE CARD: columns 12 to 23 of a card of a reduced file.
card_value() { dd if="$1" bs=80 skip=$(($2 - 1)) count=1 status=none | cut -c12-23; }

# 1. Default mode on the shared full frame.
raw=$FIXDIR/full/d5534.0045.fits
[ -s "$raw" ] && [ -s "$raw.truth" ] || { echo "missing fixture $raw"; exit 1; }
mkdir default && cd default || exit 1
ln -s "$raw" d5534.0045.fits
pointcal d5534.0045.fits >out.txt
cat out.txt
[ "$(ccdlines out.txt)" = 23 ] || fail "default: CCD lines $(ccdlines out.txt)"
check_offsets out.txt "$raw.truth"
printf 'e5534.0045_2.fit\n%s %s\n' "$(card_value e5534.0045_2.fit 6)" "$(card_value e5534.0045_2.fit 7)" >par.want
cmp -s par.want pointcal.par || { fail "default: pointcal.par"; diff par.want pointcal.par; }
for k in 1 2 3 4; do
  [ -e "d5534.0045_$k.fit" ] && fail "default: CCD file $k left"
  [ "$(stat -c %s "e5534.0045_$k.fit" 2>/dev/null)" = 66066048 ] || fail "default: reduced file $k"
done
[ -e test.cat ] && fail "default: test.cat left"
[ -e d5534.0045.fits ] || fail "default: raw frame removed"
cd ..

# 2. All four CCDs on a frame at 0.001 h, +20 degrees whose header pointing lies west of 0 h,
#    dated day/month/two-digit year: the CCDs straddle 0 h, the calibrated pointing stays near
#    0 h, the offsets are small and the epoch is that of 2010-12-03.
mkdir zero && cd zero || exit 1
synthsky raw --catalog "$CATDIR" --out d5535.0001.fits --ra 0.001 --dec 20 --err-ra -10 \
  --err-dec 20 --seed 2 --variant olddate >synthsky.log 2>&1 || { cat synthsky.log; fail "synthsky raw"; exit 1; }
pointcal d5535.0001.fits '!' >out.txt
cat out.txt
[ "$(ccdlines out.txt)" = 1234 ] || fail "zero: CCD lines $(ccdlines out.txt)"
grep -qE '^OBS:  23:59:53.60. .* \(2010\.9\)$' out.txt || fail "zero: header pointing"
grep -qE '^CAL:  (00:00|23:59):.* \(2010\.9\)$' out.txt || fail "zero: calibrated pointing not near 0 h"
check_offsets out.txt d5535.0001.fits.truth
head -1 pointcal.par | grep -qx 'e5535.0001_1.fit' || fail "zero: pointcal.par names $(head -1 pointcal.par)"
rm -f d5535.0001.fits e5535.0001_?.fit
cd ..

[ "$fails" -eq 0 ] || { echo "$fails failure(s)"; exit 1; }
echo "end to end: pass"
