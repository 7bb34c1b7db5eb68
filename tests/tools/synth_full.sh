# Fixture synth_full: the shared synthetic catalogue in $CATDIR and one full raw frame in
# $FIXDIR/full, made once per test run for the end-to-end tests.
set -eu
if [ -d "$CATDIR" ] && [ -n "$(ls -A "$CATDIR")" ] && [ ! -f "$CATDIR/sky.truth" ]; then
  echo "synth_full: $CATDIR holds files that are not a synthetic sky; refusing to overwrite them" >&2
  exit 1
fi
mkdir -p "$CATDIR" "$FIXDIR/full"
# then fields for the world-coordinate cards across the sky, caps about the poles whose stars
# share a motion of +40, -80 mas/yr (the charts' extracts there and the calibration near the
# poles), and a cluster sharing that motion at +45 (the calibration of a frame 25 years on)
"$BIN/synthsky" sky --dir "$CATDIR" --field 5.5,30 --field 0.02,20 --field 23.981443,0,0.8 \
  --field 8,60,0.8 --field 3,85,0.8 --field 21,-60,0.8 --field 0,90,2.3,40,-80 \
  --field 0,-90,1.6,40,-80 --field 12,45,0.8,40,-80 --seed 1
"$BIN/synthsky" raw --catalog "$CATDIR" --out "$FIXDIR/full/d5534.0045.fits" --ra 5.5 --dec 30 \
  --err-ra 10 --err-dec -20 --sky 1000 --fwhm 3.0 --seed 1
test "$(stat -c %s "$FIXDIR/full/d5534.0045.fits")" = 133548480
