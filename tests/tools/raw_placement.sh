# The raw frame of the fixture, its placement inverted, gives back the CCD files it was made from;
# the reduced file made directly is the CCD file turned and overscan-subtracted.
set -eu
for k in 1 2 3 4; do
  "$BIN/synthsky" ccd --catalog "$CATDIR" --out d5534.0045_$k.fit --ra 5.5 --dec 30 --err-ra 10 \
    --err-dec -20 --sky 1000 --fwhm 3.0 --seed 1 --ccd $k >/dev/null
done
fitsverify -q "$FIXDIR/full/d5534.0045.fits" | grep -q " 0 errors" || { fitsverify "$FIXDIR/full/d5534.0045.fits"; exit 1; }
/usr/bin/python3 "$SRC/tests/tools/raw_placement.py" "$FIXDIR/full/d5534.0045.fits" d5534.0045 1000 \
  "$FIXDIR/reduced/e5534.0045_2.fit"
