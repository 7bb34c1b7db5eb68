# GIF mode of the star chart decoded by an independent reader; the pointing
# offset file of starmaptav, also across 0 h; refused and failed outputs.
set -eu
. "$SRC/tests/common/ends.sh"
ends 0 "$BIN/starmap" 5.5 30 30 chart.gif >out.txt
grep -q '^GIF file: chart.gif produced!$' out.txt
test "$(head -c 13 chart.gif | od -An -tx1 | tr -d ' \n')" = 4749463837614c025402f70000
giftopnm chart.gif >chart.ppm
/usr/bin/python3 - <<'PY'
data = open('chart.ppm', 'rb').read()
parts = data.split(b'\n', 3)
assert parts[0] == b'P6' and parts[1] == b'588 596' and parts[2] == b'255', parts[:3]
px = parts[3]
def rgb(c, r): return tuple(px[3 * (r * 588 + c): 3 * (r * 588 + c) + 3])
assert rgb(39, 39) == (0, 0, 0) and rgb(551, 551) == (0, 0, 0)      # frame
assert rgb(10, 10) == (225, 235, 255)                                # page
assert rgb(40 + 255, 40 + 255) == (255, 0, 0)                         # centre cross
assert rgb(40 + 500, 40 + 500) == (255, 0, 0)                         # scale bar
dark = sum(1 for r in range(40, 551) for c in range(40, 551) if rgb(c, r)[0] < 200)
assert 5000 < dark < 200000, dark                                    # the stars
title = sum(1 for r in range(18, 34) for c in range(30, 560) if rgb(c, r) == (0, 0, 0))
assert title > 200, title
PY

# the pointing check: centre on the header pointing, 1' north of it, across 0 h
printf 'e5534.0045_2.fit\n'"'"'05:30:00.00'"'"' '"'"'+30:00:00.0'"'"'\n' >pointcal.par
ends 0 "$BIN/starmaptav" 5.5 30 30 t.gif >/dev/null
printf '  0.0   0.0\n' | cmp - shift.tav
ends 0 "$BIN/starmaptav" 5.5 30.0166666667 30 t.gif >/dev/null
printf '  0.0   1.0\n' | cmp - shift.tav
printf 'e5534.0045_2.fit\n'"'"'23:59:00.00'"'"' '"'"'+20:00:00.0'"'"'\n' >pointcal.par
ends 0 "$BIN/starmaptav" 0.01 20 30 t.gif >/dev/null
printf ' 24.0   0.0\n' | cmp - shift.tav
test -z "$(ls -A | grep tmp\. || true)"

# a pointing file whose second line is not a finite position is refused
printf 'e5534.0045_2.fit\n'"'"'05:30:inf'"'"' '"'"'+30:00:00.0'"'"'\n' >pointcal.par
ends 1 timeout 20 "$BIN/starmaptav" 5.5 30 30 t2.gif >out.txt
grep -q 'pointcal.par' out.txt
test ! -e t2.gif

# starmaptav needs the pointing file; starmap does not
rm pointcal.par
ends 1 "$BIN/starmaptav" 5.5 30 30 t.gif >out.txt
printf '\npointcal.par not found!\n' | cmp - out.txt

# names and centres longer than their fields are refused; nothing is written
ends 1 "$BIN/starmap" 5.5 30 30 a_name_of_thirty_characters.gif >out.txt
grep -q 'refused' out.txt
test ! -e a_name_of_thirty_characters.gif
ends 1 "$BIN/starmap" "5:30:00$(printf '%080d' 0)" 30 30 x.gif >out.txt
grep -q 'refused' out.txt
test ! -e x.gif

# (centres that are refused: tests/lib/mosaic/numbers.sh) hours a day either side
# of 0 to 24 are brought into the day
timeout 20 "$BIN/starmap" 47.5 30 30 x.gif | grep -q 'GIF file: x.gif produced!'

# an output that cannot be created is reported, and an old one is kept
mkdir old.gif
ends 1 "$BIN/starmap" 5.5 30 30 old.gif >out.txt
grep -q 'cannot write old.gif' out.txt
if grep -q 'produced' out.txt; then echo "FAIL: old.gif reported produced"; exit 1; fi
test -d old.gif
ends 1 "$BIN/starmap" 5.5 30 30 nodir/x.cat 2000 >out.txt
grep -q 'cannot write nodir/x.cat' out.txt
if grep -q 'produced' out.txt; then echo "FAIL: nodir/x.cat reported produced"; exit 1; fi

# without an X display the program says so and ends
ends 1 env -u DISPLAY timeout 20 "$BIN/starmap" 5.5 30 >out.txt 2>/dev/null
grep -q 'cannot open the X window' out.txt

# a pick list or pointing offset file that cannot be created is reported; the
# chart is still written and what stands under the name is kept
printf 'e5534.0045_2.fit\n'"'"'05:30:00.00'"'"' '"'"'+30:00:00.0'"'"'\n' >pointcal.par
rm -f starmap.tmp shift.tav
mkdir starmap.tmp shift.tav
ends 1 "$BIN/starmaptav" 5.5 30 30 k.gif >out.txt
grep -q 'cannot create the pick list starmap.tmp' out.txt
grep -q 'cannot write shift.tav' out.txt
grep -q 'GIF file: k.gif produced!' out.txt
test -d starmap.tmp
test -d shift.tav
