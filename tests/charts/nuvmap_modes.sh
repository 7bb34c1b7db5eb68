# nuvmap without a window: catalogue mode against the generated database, GIF
# mode decoded, the field and centre rules, the overview picture in the viewer,
# refused input.
set -eu
. "$SRC/tests/common/ends.sh"
ends 0 "$BIN/nuvmap" 5.5 30 30 u.cat 20 >out.txt
grep -q 'u.cat catalog produced!' out.txt
head -1 u.cat | grep -q "^#center: 05:30:00.000  30:00:00.00 (2000.0) [0-9 ][0-9.]*~~[0-9 ][0-9.]*m Field: 30'\$"
/usr/bin/python3 "$SRC/tests/charts/check_uband.py" u.cat "$CATDIR" 5.5 30 30 20 2

# the catalogue mode's limit is used as given (no lower bound of 15): a faint
# limit lists more, a bright one may list nothing and says so
"$BIN/nuvmap" 5.5 30 30 v.cat 22.5 >/dev/null
/usr/bin/python3 "$SRC/tests/charts/check_uband.py" v.cat "$CATDIR" 5.5 30 30 22.5 2
test "$(wc -l <v.cat)" -gt "$(wc -l <u.cat)"
"$BIN/nuvmap" 5.5 30 30 w.cat 5 >out.txt
grep -q 'SORRY, UBAND_RX not supply object' out.txt
grep -q 'May be you choiced field too small' out.txt
test "$(wc -l <w.cat)" -eq 2

# field and centre rules: 2 -> 8', 0.5 -> 2 -> 4', 200 -> 120'; Dec 89 -> 85, RA 26 -> 2 h
for f in "2 8" "0.5 4" "200 120"; do
  set -- $f
  "$BIN/nuvmap" 5.5 30 "$1" f.cat 20 >/dev/null
  head -1 f.cat | grep -q "Field:$(printf '%3d' "$2")'\$"
done
"$BIN/nuvmap" 26 89 30 f.cat 20 >/dev/null
head -1 f.cat | grep -q '^#center: 02:00:00.000  85:00:00.00 (2000.0)'
"$BIN/nuvmap" 5:30:00 30:00:00 30 s.cat 20 >/dev/null
cmp u.cat s.cat
# a declination of -0 is a zero (the prompt's echo: prompts.sh)
"$BIN/nuvmap" 5.5 -0 30 z.cat 20 >/dev/null
head -1 z.cat | grep -q '^#center: 05:30:00.000  00:00:00.00 (2000.0)'


# an extract that cannot be written is a failure; what stands under the name is kept
mkdir dir.cat
ends 1 "$BIN/nuvmap" 5.5 30 30 dir.cat 20 >out.txt
grep -q 'cannot write dir.cat' out.txt
test -d dir.cat

# GIF mode, decoded
ends 0 "$BIN/nuvmap" 5.5 30 30 n.gif >out.txt
grep -q '^GIF file: n.gif produced!$' out.txt
giftopnm n.gif >n.ppm
/usr/bin/python3 - <<'PY'
data = open('n.ppm', 'rb').read()
parts = data.split(b'\n', 3)
assert parts[1] == b'588 596', parts[1]
px = parts[3]
def rgb(c, r): return tuple(px[3 * (r * 588 + c): 3 * (r * 588 + c) + 3])
assert rgb(39, 39) == (0, 0, 0) and rgb(10, 10) == (225, 235, 255)
assert rgb(40 + 255, 40 + 255) == (255, 0, 0) and rgb(40 + 254, 40 + 254) == (255, 0, 0)
assert rgb(40 + 255, 40 + 250) != (255, 0, 0)   # a small diagonal cross, not a cross-hair
dark = sum(1 for r in range(40, 551) for c in range(40, 551) if rgb(c, r)[0] < 200)
assert dark > 50, dark
PY

# the overview picture: the viewer started with its path, whatever the one argument
mkdir bin
printf '#!/bin/sh\necho "$@" >>"%s/viewer.txt"\n' "$PWD" >bin/eog
chmod +x bin/eog
for a in 5 '!'; do
  ends 0 env PATH="$PWD/bin:$PATH" "$BIN/nuvmap" "$a" >out.txt
  grep -q 'UBAND_RX(shrink) finding chart' out.txt
done
for i in $(seq 600); do [ "$(wc -l <viewer.txt 2>/dev/null || echo 0)" -ge 2 ] && break; sleep 0.1; done
printf '%s\n%s\n' "$CATDIR/nuvmapall.gif" "$CATDIR/nuvmapall.gif" | cmp - viewer.txt

# input longer than its field is refused
ends 1 "$BIN/nuvmap" 5.5 30 30 a_name_of_thirty_characters.gif >out.txt
grep -q refused out.txt
test ! -e a_name_of_thirty_characters.gif
# (values that are refused: tests/lib/mosaic/numbers.sh)
