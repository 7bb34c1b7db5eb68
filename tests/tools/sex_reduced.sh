# The source extractor, with the project's configuration, finds the stars of a generated reduced
# CCD file where the truth puts them.
set -eu
"$BIN/synthsky" reduced --catalog "$CATDIR" --out e5534.0045_2.fit --ra 5.5 --dec 30 --err-ra 10 \
  --err-dec -20 --sky 1000 --fwhm 3.0 --seed 1 --ccd 2 >/dev/null
test "$(stat -c %s e5534.0045_2.fit)" = 66066048
cp "$SRC/config/default.sex" "$SRC/config/default.param" "$SRC/config/default.conv" .
sex e5534.0045_2.fit
/usr/bin/python3 "$SRC/tests/tools/sex_reduced.py" e5534.0045_2.fit.stars 3.0
