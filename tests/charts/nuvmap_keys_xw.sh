# The u-band chart's key loop in the X window: centred on a known object, "A"
# picks it at the cursor's start; "G", "c", "C", "5" and "q".
set -eu
"$BIN/nuvmap" 5.5 30 30 all.cat 20 >/dev/null
row=$(sed -n 3p all.cat)
ra=$(echo "$row" | cut -c6-18 | tr -d ' ')
de=$(echo "$row" | cut -c20-31 | tr -d ' ')
export BIN SRC ra de
timeout 120 xvfb-run -a bash -eu -c '
  . "$SRC/tests/charts/xdriver.sh" "$BIN/nuvmap" "$ra" "$de"
  key A; waitfor "^  1) " 1
  key G; waitfor "file: nuvmap01.gif produced" 1
  key c; waitfor "file: nuvmap.cat produed" 1
  key C; waitfor "file: Nuvmap.cat produed" 1
  cp nuvmap.tmp picks.txt
  key 5; waitfor "$title" 2
  cp nuvmap.tmp picks_after.txt
  key G; waitfor "file: nuvmap02.gif produced" 1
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
