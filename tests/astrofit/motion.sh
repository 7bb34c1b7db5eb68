# A cluster whose stars share one motion (40, -80 mas a year) observed 25 years after the
# catalogue epoch, the header's EPOCH 2000.0 being the equinox of its pointing: astrofit and
# astrofit0 must carry the stars to the date of the frame, where the generator drew them
# (left at 2000 the plates would be 2.2 arcsec off).
set -eu
"$BIN/synthsky" reduced --catalog "$CATDIR" --out e5534.0045_2.fit --ra 12 --dec 45 \
  --err-ra 10 --err-dec -20 --ccd 2 --seed 3 --date 2025-01-01T12:00:00 >/dev/null
grep -q "^EPOCH   =  *2000.0 " <(head -c 5760 e5534.0045_2.fit | fold -w 80)
mkdir zero
cp e5534.0045_2.fit zero/
"$BIN/astrofit" e5534.0045_2 % >out.txt
grep -q '^ re_write fits head !$' out.txt
(cd zero && "$BIN/astrofit0" e5534.0045_2 >out.txt && grep -q '^ re_write fits head !$' out.txt)
/usr/bin/python3 "$SRC/tests/astrofit/plate_check.py" e5534.0045_2.fit.truth 0.02 e5534.0045_2.fit:2
# astrofit0 keeps pairs up to 5 arcsec off (blends among them): its plates are good to a few
# hundredths of an arcsecond even without motion.
/usr/bin/python3 "$SRC/tests/astrofit/plate_check.py" e5534.0045_2.fit.truth 0.05 zero/e5534.0045_2.fit:2
