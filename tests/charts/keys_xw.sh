# The key loop in the X window (virtual display, keys sent with xdotool): pick,
# "G", "C", move, resize, re-centre, an unknown key and "q", each with its
# file or picture checked; starmaptav rewrites "shift.tav" every pass.
set -eu
printf 'e5534.0045_2.fit\n'"'"'05:30:00.00'"'"' '"'"'+30:00:00.0'"'"'\n' >pointcal.par
export BIN SRC
timeout 120 xvfb-run -a bash -eu -c '
  . "$SRC/tests/charts/xdriver.sh" "$BIN/starmaptav" 5.5 30
  key A; waitfor "^  1) " 1
  sleep 0.3; xdotool mousemove_relative 60 40; sleep 0.2
  key A; waitfor "^  2) " 1
  cp starmap.tmp picks.txt
  key G; waitfor "file: starmap01.gif produced" 1
  key C; waitfor "file: starmap.cat produed" 1
  cp shift.tav shift0.txt
  key 6; waitfor "^arrow_right" 1; waitfor "$title" 2
  cp shift.tav shift1.txt; cp starmap.tmp picks_after.txt
  key 8; waitfor "^arrow_up" 1; waitfor "$title" 3
  cp shift.tav shift2.txt
  key 9; waitfor "^enlarge field" 1; waitfor "$title" 4
  key 3; waitfor "^shrink field" 1; waitfor "$title" 5
  key X; waitfor "^New center:" 1; waitfor "$title" 6
  key G; waitfor "file: starmap02.gif produced" 1
  key z; sleep 0.3
  key q
  wait $pid
'
# two picks, listed with their chart pixels
test "$(wc -l <picks.txt)" -eq 2
grep -q '^  1) .* [0-9 ][0-9 ][0-9] [0-9 ][0-9 ][0-9]$' picks.txt
test "$(cut -c1-59 picks.txt | sed -n 1p)" != "$(cut -c1-59 picks.txt | sed -n 2p)"
# the GIF with two picks is 980 wide, the one after a new pass 588
giftopnm starmap01.gif | head -2 | tail -1 | grep -qx '980 596'
giftopnm starmap02.gif | head -2 | tail -1 | grep -qx '588 596'
# the extract of "C": the title's header text and one row per star of the pass
head -1 starmap.cat | grep -q '^#center: 05:30:00.000  30:00:00.00 (2000.0) 10.0~~18.0m Field: 30'"'"'$'
n=$(grep -o 'starmap.cat produed ! [0-9]*' out.txt | awk '{print $4}')
test "$(($(wc -l <starmap.cat) - 2))" -eq "$n"
# every pass rewrites shift.tav and empties the pick list
printf '  0.0   0.0\n' | cmp - shift0.txt
printf '  0.7   0.0\n' | cmp - shift1.txt
printf '  0.7  -0.6\n' | cmp - shift2.txt
test ! -s picks_after.txt
# the field steps 30 -> 32 -> 30, the unknown key rings the bell
grep '^\*\*\*\*\*\*\*\*\*\* ' out.txt | sed -n 4p | grep -q "   32'$"
grep '^\*\*\*\*\*\*\*\*\*\* ' out.txt | sed -n 5p | grep -q "   30'$"
grep -q $'\a' out.txt
