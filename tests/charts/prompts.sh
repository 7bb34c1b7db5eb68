# The prompt path of both charts (no display: the window then cannot open and
# the program says so): answers, their bounds and defaults, the precession of
# the typed centre checked with astropy, an over-long answer asked again.
set -eu
ask() { printf "$2" | env -u DISPLAY timeout 20 "$BIN/$1" 2>/dev/null | grep -v 'star-->' >out.txt; }

ask starmap '3:46:02.11 23:35:47.8 1950.0\n2010\n5\n20\n'
grep -q '^limited mag:   10.0$' out.txt
grep -q '^Field: 20$' out.txt
grep -q 'cannot open the X window' out.txt
line=$(grep -- ' --> ' out.txt)
test "${line%% -->*}" = '3:46:02.11 23:35:47.8 1950.0'
/usr/bin/python3 - "${line#*--> }" <<'PY'
import sys
from astropy.utils import iers
iers.conf.auto_download = False
from astropy.coordinates import SkyCoord, FK5
import astropy.units as u
ra, de, ep = sys.argv[1].split()
assert ep == '(2010.0)', ep
got = SkyCoord(ra, de, unit=(u.hourangle, u.deg), frame=FK5(equinox='J2010'))
want = SkyCoord('3h46m02.11s', '23d35m47.8s', frame=FK5(equinox='J1950')).transform_to(FK5(equinox='J2010'))
sep = got.separation(want).arcsec
assert sep < 0.5, sep   # the epochs are fractional years, astropy's Julian epochs
PY

# a declination of -0 echoed as a zero
for prog in starmap nuvmap; do
  ask $prog '5.5 -0\n\n\n\n'
  grep -q '^5.5 -0 -->  05:30:00.000  00:00:00.00 (2000.0)$' out.txt
done

# out-of-range and empty answers
ask starmap '5:30:00 30:00:00\n1900\n\n\n'
grep -q '^5:30:00 30:00:00 -->  05:30:00.000  30:00:00.00 (2000.0)$' out.txt
grep -q '^limited mag:   18.0$' out.txt
grep -q '^Field: 30$' out.txt

# An answer longer than its buffer (79 characters, 69 for the epoch) is refused and ends the
# run with status 1, read no further than the buffer: a device as standard input is an endless
# line. The answer that just fits, with a carriage return before its line end, is taken.
# program | input (a file of the answers, or a device) | status | line that out.txt must hold
printf '%079d\r\n%069d\n\n\n' 0 0 >fits.txt
printf '%080d\n5:30:00 30:00:00\n\n\n\n' 0 >long.txt
printf '5:30:00 30:00:00\n%070d\n\n\n' 0 >long_epoch.txt
while IFS='|' read -r prog input want line; do
  s=0
  env -u DISPLAY timeout 60 "$BIN/$prog" <"$input" >out.txt 2>/dev/null || s=$?
  test "$s" -eq "$want" || { echo "FAIL: $prog <$input: status $s, not $want"; exit 1; }
  grep -q "$line" out.txt || { echo "FAIL: $prog <$input: no '$line'"; cat out.txt; exit 1; }
  test "$(grep -c '^Input: alpha,delta,epoch' out.txt)" -eq 1 || { echo "FAIL: $prog <$input: asked again"; exit 1; }
done <<'CASES'
starmap|fits.txt|1|^0\{79\} -->  00:00:00.000  00:00:00.00 (2000.0)$
starmap|long.txt|1|^answer longer than 79 characters refused$
starmap|long_epoch.txt|1|^answer longer than 69 characters refused$
starmap|/dev/zero|1|^answer longer than 79 characters refused$
nuvmap|/dev/zero|1|^answer longer than 79 characters refused$
CASES

# epochs far outside their range count as outside it (answers that start as a
# number but are not one are refused: tests/lib/mosaic/numbers.sh); empty answers keep the defaults
ask starmap '5:30:00,30:00:00,1e308\n1e308\n\n\n'
grep -q '^5:30:00,30:00:00,1e308 -->  05:30:00.000  30:00:00.00 (2000.0)$' out.txt
grep -q '^limited mag:   18.0$' out.txt
grep -q '^Field: 30$' out.txt

# a position as the programs print it (pointcal's CAL line, a chart's echo): its epoch in parentheses
ask starmap '05:30:00.00   30:00:00.0  (1950.0)\n\n\n\n'
grep -qxF '05:30:00.00   30:00:00.0  (1950.0) -->  05:33:12.033  30:02:03.88 (2000.0)' out.txt

# An answer that holds no number is taken as an empty one: the defaults kept, a centre word
# counted as 0 and an epoch word as none (so 2000).
# program | answers | echo | limit | field
while IFS='|' read -r prog answers echo lim field; do
  ask "$prog" "$answers"
  { grep -qxF -- "$echo" out.txt && grep -qx "limited mag: *$lim" out.txt \
    && grep -qx "Field: $field" out.txt; } || { echo "FAIL: $prog '$answers'"; cat out.txt; exit 1; }
done <<'CASES'
starmap|abc def\n\n\n\n|abc def -->  00:00:00.000  00:00:00.00 (2000.0)|18.0|30
starmap|5:30:00 abc x1950\nx2010\nabc\n-\n|5:30:00 abc x1950 -->  05:30:00.000  00:00:00.00 (2000.0)|18.0|30
starmap|5:30:00 30:00:00\n.\n,5\n e5\n|5:30:00 30:00:00 -->  05:30:00.000  30:00:00.00 (2000.0)|18.0|30
nuvmap|abc\n\nabc\n\n|abc -->  00:00:00.000  00:00:00.00 (2000.0)|20.0|30
nuvmap|5:30:00 30:00:00\nabc\nx15\nx8\n|5:30:00 30:00:00 -->  05:30:00.000  30:00:00.00 (2000.0)|20.0|30
CASES

# nuvmap: limit at least 15 and field 4 to 120 at the prompts
ask nuvmap '5:30:00 30:00:00\n\n12\n2\n'
grep -q '^limited mag:   15.0$' out.txt
grep -q '^Field: 4$' out.txt
ask nuvmap '5:30:00 30:00:00\n\n\n500\n'
grep -q '^limited mag:   20.0$' out.txt
grep -q '^Field: 120$' out.txt

# The end of the input before an answer is no answer: each prompt of the three charts, input cut
# off before its answer, ends the run with status 1 and the message, before any pass (nothing
# read from the catalogue) and with the pass's files untouched. A last line without its line
# end is an answer.
printf 'e5534.0045_2.fit\n'"'"'05:30:00.00'"'"' '"'"'+30:00:00.0'"'"'\n' >pointcal.par
for f in shift.tav starmap.tmp nuvmap.tmp; do echo old >"$f"; done
# answers given | the prompt left unanswered
while IFS='|' read -r answers prompt; do
  for prog in starmap starmaptav nuvmap; do
    s=0
    printf "$answers" | env -u DISPLAY timeout 20 "$BIN/$prog" >out.txt 2>&1 || s=$?
    want=$prompt
    [ "$prog" != nuvmap ] || want=${want/18.0/20.0}
    test "$s" -eq 1 || { echo "FAIL: $prog, '$answers': status $s"; exit 1; }
    test "$(tail -2 out.txt)" = "$want"$'\n''no answer: end of input' \
      || { echo "FAIL: $prog, '$answers':"; cat out.txt; exit 1; }
    ! grep -q 'star-->' out.txt || { echo "FAIL: $prog, '$answers': a pass ran"; exit 1; }
    for f in shift.tav starmap.tmp nuvmap.tmp; do
      test "$(cat $f)" = old || { echo "FAIL: $prog, '$answers': $f written"; exit 1; }
    done
  done
done <<'CASES'
|Input: alpha,delta,epoch  (Ex.3:46:02.11 23:35:47.8 [2000.0])
5:30:00 30:00:00\n|finding chart epoch [2000.0]
5:30:00 30:00:00\n2000\n|magnitude limited [18.0]
5:30:00 30:00:00\n\n\n|Finding chart size, in arcmin.  [30]
CASES
printf '5:30:00 30:00:00\n\n\n20' | env -u DISPLAY timeout 20 "$BIN/starmap" >out.txt 2>&1 || true
grep -q '^Field: 20$' out.txt
