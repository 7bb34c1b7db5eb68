# Fixture synth_reduced: the reduced CCD files of the shared full frame's pointing, as the
# generator makes them (with their truth and star lists), in $FIXDIR/reduced, made once per
# test run for the program tests that start from a reduced frame. Those copy what they change.
set -eu
mkdir -p "$FIXDIR/reduced"
for k in 1 2 3 4; do
  "$BIN/synthsky" reduced --catalog "$CATDIR" --out "$FIXDIR/reduced/e5534.0045_$k.fit" --ra 5.5 \
    --dec 30 --err-ra 10 --err-dec -20 --sky 1000 --fwhm 3.0 --seed 1 --ccd "$k" >/dev/null
  test "$(stat -c %s "$FIXDIR/reduced/e5534.0045_$k.fit")" = 66066048
done
