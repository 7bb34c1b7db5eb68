# Catalogue mode of the star chart against the generated sky: rows, order,
# numbers and formats, the header, the field rules and the two centre forms.
set -eu
. "$SRC/tests/common/ends.sh"
ends 0 "$BIN/starmap" 5.5 30 30 a.cat 2000 >out.txt
grep -q 'a.cat catalog produced!' out.txt
head -1 a.cat | cmp - <(printf '#center: 05:30:00.000  30:00:00.00 (2000.0) Field:  30'"'"' obs_epoch: 2000.0\n')
/usr/bin/python3 "$SRC/tests/charts/check_extract.py" a.cat "$CATDIR" 5.5 30 30

# sexagesimal and decimal centres give the same chart
"$BIN/starmap" 5:30:00 30:00:00 30 b.cat 2000 >/dev/null
cmp a.cat b.cat

# a field below 5 is in degrees; 300 is drawn as 240; 7 (arcminutes) as 10
for f in "1 60" "300 240" "7 10"; do
  set -- $f
  "$BIN/starmap" 5.5 30 "$1" c.cat 2000 >/dev/null
  head -1 c.cat | grep -q "Field:$(printf '%4d' "$2")'"
done

# a declination of -0 is a zero: no sign, and none inside the seconds
"$BIN/starmap" 5.5 -0 30 z.cat 2000 >/dev/null
head -1 z.cat | grep -q '^#center: 05:30:00.000  00:00:00.00 (2000.0)'

# (values that are refused: tests/lib/mosaic/numbers.sh)

# chart epoch 2050: the header keeps the J2000 centre, the rows are precessed
"$BIN/starmap" 5.5 30 30 d.cat 2050 >/dev/null
head -1 d.cat | grep -q '^#center: 05:30:00.000  30:00:00.00 (2050.0) Field:  30'
test "$(sed -n 3p d.cat | cut -c42-51)" = "$(sed -n 3p a.cat | cut -c42-51)"
test "$(sed -n 3p d.cat | cut -c6-18)" != "$(sed -n 3p a.cat | cut -c6-18)"
sed -n 3p d.cat | grep -q '(2050.0)'

# starmap writes no pointing offset file
test ! -e shift.tav
