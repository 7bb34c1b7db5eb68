# The source extractor, with the project's configuration, finds the stars of a generated reduced
# CCD file where the truth puts them.
set -eu
cp "$FIXDIR/reduced/e5534.0045_2.fit"* .
test "$(stat -c %s e5534.0045_2.fit)" = 66066048
cp "$SRC/config/default.sex" "$SRC/config/default.param" "$SRC/config/default.conv" .
sex e5534.0045_2.fit
/usr/bin/python3 "$SRC/tests/tools/sex_reduced.py" e5534.0045_2.fit.stars 3.0
