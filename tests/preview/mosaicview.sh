#!/usr/bin/env bash
# mosaicview on four generated reduced files: the picture decoded by netpbm and
# compared with block means worked out from the files' bytes (tile layout, gaps,
# black rows), the viewer and the chart started with their arguments (stand-ins),
# calibration mode (on calibration frames of the test's own, through the same run
# with the folder given), and the cases in which nothing is written or started.
set -u
PATH="$SRC/tests/preview/standin:$BIN:$PATH"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
. "$SRC/tests/common/ends.sh"
same() { cmp -s "$2" "$3" || { fail "$1"; diff "$2" "$3" | head -20; }; }
# Runs mosaicview (or the run with a folder given) with its output in out.txt. The viewer,
# which nobody waits for, holds the same standard output: the pipe ends when it has ended too.
run() {
  "$@" | cat >out.txt
  return "${PIPESTATUS[0]}"
}
started() {  # started CASE: the stand-ins' logs
  cat eog.log starmaptav.log 2>/dev/null >"$1.started"
  rm -f eog.log starmaptav.log
}

# Any length of name: the frames (the shared generated ones, only read) lie in a folder of a
# long name.
d=$(printf 'frames%.0s' $(seq 20))
mkdir "$d" || exit 1
for k in 1 2 3 4; do
  ln -s "$FIXDIR/reduced/e5534.0045_$k.fit" "$d/" || exit 1
done
ccds=("$d"/e5534.0045_{1,2,3,4}.fit)

# No pointing file: the usage banner, nothing else, status 0.
ends 0 run mosaicview
printf '\n\t ****** look whole 4 CCD image ********\n\n\t must after pointcal\n\n' >want.txt
same "usage" want.txt out.txt

# Normal mode.
printf '%s\n%s\n' "$d/e5534.0045_2.fit" "05:30:10.00' +29:59:40.0'" >pointcal.par
ends 0 run mosaicview
[ -s out.txt ] && fail "normal mode printed: $(cat out.txt)"
/usr/bin/python3 "$SRC/tests/preview/mosaic.py" pointcal.gif "${ccds[@]}" || fail "normal picture"
started normal
printf '%s\n' "eog|pointcal.gif|" "starmaptav|05:30:10.00'|+29:59:40.0'|63|" >want.txt
same "viewer and chart" want.txt normal.started

# Calibration mode: CCD 1 with both frames calibrated, the others levelled.
calib=$PWD/calib
mkdir "$calib" && "$BIN/synthsky" calib --dir "$calib" --ccd 1 >/dev/null || exit 1
rm pointcal.gif
ends 0 run "$BIN/tests/mosaicview_calibdir" "$calib" calib
[ -s out.txt ] && fail "calibration mode printed: $(cat out.txt)"
got=$(/usr/bin/python3 "$SRC/tests/preview/mosaic.py" pointcal.gif "${ccds[@]}" "$calib") || fail "calibration picture"
grep -qx "CCD 1: calibrated" <<<"$got" || fail "CCD 1 not calibrated: $got"
grep -c ": levelled$" <<<"$got" | grep -qx 3 || fail "CCDs 2 to 4 not levelled: $got"
started calib
same "calibration mode: viewer and chart" want.txt calib.started
# The program itself in calibration mode starts the same (its compiled folder is only read).
rm pointcal.gif
ends 0 run mosaicview calib
started program
same "mosaicview calib: viewer and chart" want.txt program.started

# A missing CCD file, a bad first line, a picture that cannot be made: a message,
# no picture, nothing started.
rm pointcal.gif
mv "$d/e5534.0045_3.fit" hidden.fit
ends 1 run mosaicview
printf '\n%s not found!\n' "$d/e5534.0045_3.fit" >want.txt
same "missing CCD 3" want.txt out.txt
mv hidden.fit "$d/e5534.0045_3.fit"
printf '%s\n%s\n' "$d/e5534.0045_2.fits" "05:30:10.00' +29:59:40.0'" >pointcal.par
ends 1 run mosaicview
printf '\npointcal.par: line 1 is not a reduced CCD file name like e5534.0045_2.fit\n' >want.txt
same "bad first line" want.txt out.txt
[ -e pointcal.gif ] && fail "a picture was written"
printf '%s\n%s\n' "$d/e5534.0045_2.fit" "05:30:10.00' +29:59:40.0'" >pointcal.par
mkdir pointcal.gif
ends 1 run mosaicview
printf '\ncannot write pointcal.gif!\n' >want.txt
same "picture not writable" want.txt out.txt
[ -z "$(ls -A pointcal.gif)" ] || fail "pointcal.gif changed"
started failures
[ -s failures.started ] && fail "programs started after a failure: $(cat failures.started)"
leftover=$(ls -A | grep '^\.')
[ -z "$leftover" ] || fail "files left behind: $leftover"

# Line 2 hands only the right ascension and the declination to the chart: with
# more on it (an output name and an epoch, with which the real chart would write
# a catalogue there) it is refused; no picture, nothing started or written.
rmdir pointcal.gif
mkdir real && ln -s "$SRC/tests/preview/standin/eog" real/eog
printf '%s\n%s\n' "$d/e5534.0045_2.fit" "5.5 30 30 $PWD/injected.cat 2000" >pointcal.par
PATH="$PWD/real:$BIN:$PATH" ends 1 run mosaicview
grep -q '^pointcal.par: line 2 "5.5 30 30 .*" refused: the right ascension and the declination expected$' \
  out.txt || fail "line 2 with more words: $(cat out.txt)"
[ -e injected.cat ] || [ -e pointcal.gif ] || [ -e eog.log ] && fail "line 2 with more words went on"
# a padded card value (a quote standing alone) is still the two values
printf '%s\n%s\n' "$d/e5534.0045_2.fit" "5:30:10.0  ' +29:59:40.0'" >pointcal.par
ends 0 run mosaicview
started padded
printf '%s\n' "eog|pointcal.gif|" "starmaptav|5:30:10.0|+29:59:40.0'|63|" >want.txt
same "padded card value" want.txt padded.started

[ "$fails" -eq 0 ] && echo "mosaicview: all checks passed"
exit $((fails > 0))
