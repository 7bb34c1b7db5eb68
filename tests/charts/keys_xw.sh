# The key loop in the X window (virtual display, keys typed into it): pick,
# "G", "C", each move, resize, re-centre, draw again, an unknown key and "D",
# each with its file or picture checked; starmaptav rewrites "shift.tav" every pass.
# A "C" or "G" whose file cannot be written makes the run end with status 1.
set -eu
printf 'e5534.0045_2.fit\n'"'"'05:30:00.00'"'"' '"'"'+30:00:00.0'"'"'\n' >pointcal.par
export BIN SRC
. "$SRC/tests/common/xserver.sh"
timeout 300 bash -eu -c '
  . "$SRC/tests/charts/xdriver.sh" "$BIN/starmaptav" 5.5 30
  key A; waitfor "^  1) " 1; pointer_left "$centre"
  xdotool mousemove_relative --sync 60 40
  key A; waitfor "^  2) " 1
  cp starmap.tmp picks.txt
  key G; waitfor "file: starmap01.gif produced" 1
  key C; waitfor "file: starmap.cat produed" 1
  cp shift.tav shift0.txt
  key 6; waitfor "^arrow_right" 1; waitfor "$title" 2
  cp shift.tav shift1.txt; cp starmap.tmp picks_after.txt
  key 8; waitfor "^arrow_up" 1; waitfor "$title" 3
  cp shift.tav shift2.txt
  key 4; waitfor "^arrow_lef" 1; waitfor "$title" 4
  cp shift.tav shift3.txt
  key 2; waitfor "^arrow_dow" 1; waitfor "$title" 5
  cp shift.tav shift4.txt
  key 9; waitfor "^enlarge field" 1; waitfor "$title" 6
  key 3; waitfor "^shrink field" 1; waitfor "$title" 7
  key X; waitfor "^New center:" 1; waitfor "$title" 8
  key A; waitfor "^  1) " 2
  key 7; waitfor "$title" 9
  cp starmap.tmp picks_7.txt
  key G; waitfor "file: starmap02.gif produced" 1
  key z; bells 3
  key D
  wait $pid
'
# two picks, listed with their chart pixels
test "$(wc -l <picks.txt)" -eq 2
grep -q '^  1) .* [0-9 ][0-9 ][0-9] [0-9 ][0-9 ][0-9]$' picks.txt
test "$(cut -c1-59 picks.txt | sed -n 1p)" != "$(cut -c1-59 picks.txt | sed -n 2p)"
# the GIF with two picks is 980 wide; "7" empties the pick list: 588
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
grep -qxE ' +-?0\.0 +-0\.6' shift3.txt
grep -qxE ' +-?0\.0 +-?0\.0' shift4.txt
test ! -s picks_after.txt
test ! -s picks_7.txt
titles() { grep '^\*\*\*\*\*\*\*\*\*\* ' out.txt | sed -n "$1p"; }
# the field steps 30 -> 32 -> 30; "X" by the first pick centres on that star
titles 6 | grep -q "   32'$"
titles 7 | grep -q "   30'$"
test "$(titles 8 | cut -c12-37)" = "$(sed -n 1p picks.txt | cut -c6-31)"
# the bell: each "G" and the unknown key
test "$(tr -cd '\a' <out.txt | wc -c)" -eq 3

# The files of "C" and "G" that cannot be written (folders under their names; then a FIFO and a
# link under the extract's fixed name, refused by the guard without waiting on the FIFO): each
# said (after the bell of "G"), the window goes on, what was there stays, and the run ends with
# status 1.
mkdir failing
cd failing
mkdir starmap.cat starmap01.gif
echo kept >target
timeout 300 bash -eu -c '
  . "$SRC/tests/charts/xdriver.sh" "$BIN/starmap" 5.5 30
  key C; waitfor "^cannot write starmap.cat" 1
  key G; waitfor "^cannot write starmap01.gif" 1
  test -d starmap.cat
  rmdir starmap.cat; mkfifo starmap.cat
  key C; waitfor "cannot write starmap.cat" 2
  test -p starmap.cat
  rm starmap.cat; ln -s target starmap.cat
  key C; waitfor "cannot write starmap.cat" 3
  ends D 1
'
test -d starmap01.gif
test -L starmap.cat
test "$(cat target)" = kept
test "$(grep -cxF 'starmap: starmap.cat: not a regular file, left as it is' err.txt)" -eq 3
test -z "$(ls -A | grep '\.tmp\.')"
