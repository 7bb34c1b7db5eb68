# focmark and focstat on a generated reduced focus frame of 30 sequences, with the real
# extractor; the mark image holds the frame with a 39-value cross of zeros at each mark.
set -eu
export PATH="$BIN:$PATH"
synthsky focus --ccd 3 --out eocus.0067_3.fit --sequences 30 --seed 5 >/dev/null
focmark eocus.0067_3.fit ! >mark.out
grep -qx 'total: 30' mark.out
# srcxtr's list: three leading lines, then magnitude, x and y of each of the 210 images.
head -3 test.cat | grep -c '^#' | grep -qx 3
tail -n +4 test.cat | awk 'NF != 3 || $2 < 1 || $2 > 4096 || $3 < 1 || $3 > 4032 { bad = 1 } END { exit bad || NR != 210 }'
grep -qx '\*\*\*\*\*\*\* produced mark file named a.fit \*\*\*\*\*' mark.out
focstat eocus.0067_3 >stat.out
/usr/bin/python3 "$SRC/tests/focus/check_focus.py" eocus.0067_3.fit.focus 3 eocus.0067_3.dat stat.out
/usr/bin/python3 - eocus.0067_3.fit a.fit eocus.0067_3.dat <<'PY'
import struct, sys
frame, marked, marks = (open(n, "rb").read() for n in sys.argv[1:4])
assert len(frame) == len(marked) and frame[:5760] == marked[:5760]
n = len(marks.splitlines())
diff = [i for i in range(5760, len(frame), 4) if frame[i:i + 4] != marked[i:i + 4]]
assert len(diff) == 39 * n, (len(diff), n)
assert all(marked[i:i + 4] == b"\0\0\0\0" for i in diff)
PY
