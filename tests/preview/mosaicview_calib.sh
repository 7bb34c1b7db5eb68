#!/usr/bin/env bash
# mosaicview calib takes out what the calibration frames describe: on a CCD generated with the
# bias residual and response whose patterns "synthsky calib" writes (as the demo's frame is), the
# picture made with those frames shows smaller steps at the quadrant borders than the one made
# without, and the calibrated tiles sit at the levelled grey 50, whether the generator or the
# reduction set the sky level.
set -u
PATH="$SRC/tests/preview/standin:$BIN:$PATH"
. "$SRC/tests/common/ends.sh"
fail() { echo "FAIL: $*"; exit 1; }

mkdir frames calib || exit 1
"$BIN/synthsky" reduced --catalog "$CATDIR" --out frames/e5534.0045_1.fit --ra 5.5 --dec 30 \
  --err-ra 10 --err-dec -20 --sky 1000 --fwhm 3.0 --seed 1 --ccd 1 --calib >/dev/null || exit 1
for k in 2 3 4; do
  ln -s "$FIXDIR/reduced/e5534.0045_$k.fit" frames/ || exit 1
done
"$BIN/synthsky" calib --dir calib --ccd 1 >/dev/null || exit 1
printf '%s\n%s\n' frames/e5534.0045_2.fit "05:30:10.00' +29:59:40.0'" >pointcal.par

ends 0 mosaicview >/dev/null
mv pointcal.gif levelled.gif || exit 1
ends 0 "$BIN/tests/mosaicview_calibdir" "$PWD/calib" calib >/dev/null
mv pointcal.gif calibrated.gif || exit 1
levelled=$(/usr/bin/python3 "$SRC/tests/preview/quadrant_steps.py" levelled.gif) || exit 1
calibrated=$(/usr/bin/python3 "$SRC/tests/preview/quadrant_steps.py" calibrated.gif) || exit 1
echo "quadrant steps: $levelled grey levels without the frames, $calibrated with them"
awk -v l="$levelled" -v c="$calibrated" 'BEGIN { exit !(l >= 1.5 && c < 0.5) }' \
  || fail "the calibration frames did not take the steps out"
# The frames take out only the patterns: the residual's and the response's levels stay in the
# sky level, so the calibrated tiles sit where levelling puts them.
within() {  # within WHAT GREYS: each grey within 3 of 50 and of the others
  awk -v g="$2" 'BEGIN { n = split(g, a, " "); lo = 47; hi = 53; min = max = a[1]
    for (i = 1; i <= n; ++i) { min = a[i] < min ? a[i] : min; max = a[i] > max ? a[i] : max }
    exit !(n > 0 && min >= lo && max <= hi && max - min <= 3) }' || fail "$1 at grey $2, not 50"
}
ccd1=$(/usr/bin/python3 "$SRC/tests/preview/tile_greys.py" calibrated.gif | cut -d' ' -f1)
within "CCD 1 as generated, calibrated," "$ccd1"

# As the demo makes them: the four CCD files reduced by ovred, which measures the sky level.
mkdir demo && cd demo || exit 1
for k in 1 2 3 4; do
  "$BIN/synthsky" ccd --catalog "$CATDIR" --out d5534.0045_$k.fit --ra 5.5 --dec 30 --err-ra 10 \
    --err-dec -20 --sky 1000 --fwhm 3.0 --seed 1 --ccd $k --calib >/dev/null || exit 1
  "$BIN/ovred" d5534.0045_$k.fit >/dev/null && rm d5534.0045_$k.fit || exit 1
done
"$BIN/synthsky" calib --dir ../calib >/dev/null || exit 1
printf '%s\n%s\n' e5534.0045_2.fit "05:30:10.00' +29:59:40.0'" >pointcal.par
ends 0 "$BIN/tests/mosaicview_calibdir" "$PWD/../calib" calib >/dev/null
greys=$(/usr/bin/python3 "$SRC/tests/preview/tile_greys.py" pointcal.gif) || exit 1
echo "calibrated tiles of the demo's CCDs at grey $greys"
within "the demo's CCDs, calibrated," "$greys"
