# Fixture uband_db: the generated u-band database and overview picture in $CATDIR,
# beside the generated UCAC3 sky (after it: that fixture refuses a folder it did not fill).
set -eu
"$BIN/synthsky" uband --dir "$CATDIR" --field 5.5,30 --field 0.02,20 --seed 1
test -s "$CATDIR/Uband_rx.225"
test -s "$CATDIR/nuvmapall.gif"
