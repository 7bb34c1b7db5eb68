# The u-band chart's key loop in the X window: centred on a known object, "A"
# picks it at the cursor's start; "G", "c", "C", "5", each move and resize,
# "X" near the object after a move, and "q".
set -eu
"$BIN/nuvmap" 5.5 30 30 all.cat 20 >/dev/null
row=$(sed -n 3p all.cat)
ra=$(echo "$row" | cut -c6-18 | tr -d ' ')
de=$(echo "$row" | cut -c20-31 | tr -d ' ')
export BIN SRC ra de
. "$SRC/tests/common/xserver.sh"
timeout 300 bash -eu -c '
  . "$SRC/tests/charts/xdriver.sh" "$BIN/nuvmap" "$ra" "$de"
  key A; waitfor "^  1) " 1
  key G; waitfor "file: nuvmap01.gif produced" 1
  key c; waitfor "file: nuvmap.cat produed" 1
  key C; waitfor "file: Nuvmap.cat produed" 1
  cp nuvmap.tmp picks.txt
  key 5; waitfor "$title" 2
  cp nuvmap.tmp picks_after.txt
  key G; waitfor "file: nuvmap02.gif produced" 1
  key 8; waitfor "arrow_up" 1; waitfor "$title" 3
  key 2; waitfor "^arrow_dow" 1; waitfor "$title" 4
  xdotool mousemove_relative --sync 30 30
  key 6; waitfor "^arrow_right" 1; waitfor "$title" 5
  pointer_at "$centre"
  xdotool mousemove_relative --sync 6 0
  key X; waitfor "^New center:" 1; waitfor "$title" 6
  key 4; waitfor "^arrow_lef" 1; waitfor "$title" 7
  key 9; waitfor "^enlarge field" 1; waitfor "$title" 8
  key 3; waitfor "^shrink field" 1; waitfor "$title" 9
  key q
  wait $pid
'
# the pick: the object at the centre, its text as the extract lists it
pick=$(grep "^  1) " out.txt)
case "$(echo "$row" | cut -c79)" in
  s) test ${#pick} -eq 61; test "${pick: -4}" = star ;;
  g) test ${#pick} -eq 63; test "${pick: -6}" = galaxy ;;
esac
test "$(echo "$pick" | cut -c6-31)" = "$(echo "$row" | cut -c6-31)"
test "$(echo "$pick" | cut -c51-56)" = "$(echo "$row" | cut -c66-71)"
test "$(wc -l <picks.txt)" -eq 1
grep -q ' 255 255$' picks.txt
test ! -s picks_after.txt
# one pick keeps the page narrow
giftopnm nuvmap01.gif | head -2 | tail -1 | grep -qx '588 596'
giftopnm nuvmap02.gif | head -2 | tail -1 | grep -qx '588 596'
# the keys' extracts: magnitude under u_psf, the title's header, sorted
cmp nuvmap.cat Nuvmap.cat
head -1 nuvmap.cat | grep -q "m Field: 30'\$"
sed -n '3,$p' nuvmap.cat | cut -c65-77 | sort -u | grep -qx '  0.000 0.000'
test "$(sed -n '3,$p' nuvmap.cat | cut -c20-31 | sort -c && echo sorted)" = sorted
# each move is a fiftieth of the field (RA in seconds of time, Dec in arcseconds);
# "X" a little off the moved centre takes the object back as the centre
titles() { grep '^\*\*\*\*\*\*\*\*\*\* ' out.txt | sed -n "$1p"; }
moved() {  # PASS RA DEC: that pass's centre less the object's
  { titles 2; titles "$1"; } | awk -v ra="$2" -v de="$3" '
    function sec(t, f) { split(t, f, ":"); return (t ~ /^-/ ? -1 : 1) * ((f[1] < 0 ? -f[1] : f[1]) * 3600 + f[2] * 60 + f[3]) }
    NR == 1 { a = sec($2); d = sec($3) }
    NR == 2 { da = sec($2) - a; dd = sec($3) - d }
    END { c = cos(d / 3600 * atan2(1, 1) / 45); if (ra == "step") ra = 2.4 / c; if (ra == "-step") ra = -2.4 / c
          dev = (da - ra) * (da - ra) + (dd - de) * (dd - de)
          if (NR != 2 || dev > 0.0001) { print "pass centre moved by", da, dd, "not", ra, de; exit 1 } }'
}
moved 3 0 -36
moved 4 0 0
moved 5 step 0
test "$(titles 6 | cut -c12-37)" = "$(echo "$row" | cut -c6-31)"
moved 7 -step 0
titles 8 | grep -q "   32'$"
titles 9 | grep -q "   30'$"

# The keys' extracts under names taken by a FIFO ("c") and a link ("C"): refused by the guard
# without waiting on the FIFO, the window goes on, both stay, and the run ends with status 1.
mkdir failing
cd failing
mkfifo nuvmap.cat
echo kept >target
ln -s target Nuvmap.cat
timeout 300 bash -eu -c '
  . "$SRC/tests/charts/xdriver.sh" "$BIN/nuvmap" "$ra" "$de"
  key c; waitfor "^cannot write nuvmap.cat" 1
  key C; waitfor "^cannot write Nuvmap.cat" 1
  ends q 1
'
test -p nuvmap.cat
test -L Nuvmap.cat
test "$(cat target)" = kept
grep -qxF 'nuvmap: nuvmap.cat: not a regular file, left as it is' err.txt
grep -qxF 'nuvmap: Nuvmap.cat: not a regular file, left as it is' err.txt
test -z "$(ls -A | grep '\.tmp\.')"
