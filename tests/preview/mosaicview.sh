#!/usr/bin/env bash
# mosaicview on four generated reduced files: the picture decoded by netpbm and
# compared with block means worked out from the files' bytes (tile layout, gaps,
# black rows), the viewer and the chart started with their arguments (stand-ins),
# calibration mode, and the cases in which nothing is written or started.
# Argument: the compiled calibration folder (filled with generated frames of CCD 1
# when it holds none).
set -u
calib=$1
PATH="$SRC/tests/preview/standin:$BIN:$PATH"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
. "$SRC/tests/common/ends.sh"
same() { cmp -s "$2" "$3" || { fail "$1"; diff "$2" "$3" | head -20; }; }
started() {  # started CASE: the stand-ins' logs, after the viewer (not waited for) has had its time
  for _ in $(seq 50); do [ -e eog.log ] && break; sleep 0.1; done
  cat eog.log starmaptav.log 2>/dev/null >"$1.started"
  rm -f eog.log starmaptav.log
}

# Any length of name: the frames lie in a folder of a long name.
d=$(printf 'frames%.0s' $(seq 20))
mkdir cat "$d" && "$BIN/synthsky" sky --dir cat --field 5.5,30 --seed 1 >/dev/null || exit 1
for k in 1 2 3 4; do
  "$BIN/synthsky" reduced --catalog cat --out "$d/e5534.0045_$k.fit" --ra 5.5 --dec 30 --err-ra 10 \
    --err-dec -20 --ccd $k >/dev/null || exit 1
done
ccds=("$d"/e5534.0045_{1,2,3,4}.fit)

# No pointing file: the usage, nothing else.
ends 1 mosaicview >out.txt
printf '\n\t ****** look whole 4 CCD image ********\n\n\t must after pointcal\n\n' >want.txt
same "usage" want.txt out.txt

# Normal mode.
printf '%s\n%s\n' "$d/e5534.0045_2.fit" "05:30:10.00' +29:59:40.0'" >pointcal.par
ends 0 mosaicview >out.txt
[ -s out.txt ] && fail "normal mode printed: $(cat out.txt)"
/usr/bin/python3 "$SRC/tests/preview/mosaic.py" pointcal.gif "${ccds[@]}" || fail "normal picture"
started normal
printf '%s\n' "eog|pointcal.gif|" "starmaptav|05:30:10.00'|+29:59:40.0'|63|" >want.txt
same "viewer and chart" want.txt normal.started

# Calibration mode: CCDs with both frames calibrated, the others levelled.
# (A folder of frames that the generator did not make is only read.)
if [ ! -e "$calib/bias_1.fit" ] && [ ! -e "$calib/f5822_1.fit" ]; then
  mkdir -p "$calib" && "$BIN/synthsky" calib --dir "$calib" --ccd 1 >/dev/null
fi
rm pointcal.gif
ends 0 mosaicview calib >out.txt
[ -s out.txt ] && fail "calibration mode printed: $(cat out.txt)"
got=$(/usr/bin/python3 "$SRC/tests/preview/mosaic.py" pointcal.gif "${ccds[@]}" "$calib") || fail "calibration picture"
if [ -e "$calib/bias_1.fit" ] && [ -e "$calib/f5822_1.fit" ]; then
  grep -q "CCD 1: calibrated" <<<"$got" || fail "CCD 1 not calibrated: $got"
fi
started calib

# A missing CCD file, a bad first line, a picture that cannot be made: a message,
# no picture, nothing started.
rm pointcal.gif
mv "$d/e5534.0045_3.fit" hidden.fit
ends 1 mosaicview >out.txt
printf '\n%s not found!\n' "$d/e5534.0045_3.fit" >want.txt
same "missing CCD 3" want.txt out.txt
mv hidden.fit "$d/e5534.0045_3.fit"
printf '%s\n%s\n' "$d/e5534.0045_2.fits" "05:30:10.00' +29:59:40.0'" >pointcal.par
ends 1 mosaicview >out.txt
printf '\npointcal.par: line 1 is not a reduced CCD file name like e5534.0045_2.fit\n' >want.txt
same "bad first line" want.txt out.txt
[ -e pointcal.gif ] && fail "a picture was written"
printf '%s\n%s\n' "$d/e5534.0045_2.fit" "05:30:10.00' +29:59:40.0'" >pointcal.par
mkdir pointcal.gif
ends 1 mosaicview >out.txt
printf '\ncannot write pointcal.gif!\n' >want.txt
same "picture not writable" want.txt out.txt
[ -z "$(ls -A pointcal.gif)" ] || fail "pointcal.gif changed"
sleep 0.3
[ -e eog.log ] || [ -e starmaptav.log ] && fail "programs started after a failure"
leftover=$(ls -A | grep '^\.')
[ -z "$leftover" ] || fail "files left behind: $leftover"

[ "$fails" -eq 0 ] && echo "mosaicview: all checks passed"
exit "$fails"
