#!/usr/bin/env bash
# Numbers given to the programs, on the command line and at the prompts: a
# value that is not read whole, not finite or outside what it stands for is
# refused with a message naming it, status 1, and nothing is written; the same
# under a locale that writes decimal commas. Then the pointing file's second
# line, which mosaicview hands to the chart: the right ascension and the
# declination, nothing else.
set -u
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
n=0

"$BIN/synthsky" image --out head.fit --size 64x64 --bitpix -32 --cards 72 >/dev/null || exit 1

# run LOCALE STATUS MESSAGE PROGRAM ARGS...: in a folder of its own (holding a
# copy of head.fit as e.fit), which must hold nothing new afterwards.
run() {
  local loc=$1 want=$2 msg=$3
  shift 3
  n=$((n + 1))
  mkdir "c$n" && cp head.fit "c$n/e.fit"
  (cd "c$n" && LC_ALL=$loc env -u DISPLAY timeout 20 "$BIN/$@" </dev/null >out.txt 2>&1)
  local s=$?
  [ "$s" -eq "$want" ] || fail "$* ($loc): status $s, not $want: $(head -c 300 "c$n/out.txt")"
  grep -qF -- "$msg" "c$n/out.txt" || fail "$* ($loc): no \"$msg\" in: $(head -c 300 "c$n/out.txt")"
  cmp -s head.fit "c$n/e.fit" || fail "$*: e.fit changed"
  local left
  left=$(cd "c$n" && ls -A | grep -vxE 'out.txt|e.fit|pointcal.par')
  [ -z "$left" ] || fail "$*: left $left"
}

# program arguments | status | message (a blank argument list entry is not possible here)
while IFS='|' read -r args want msg; do
  read -ra a <<<"$args"
  for loc in C de_DE.UTF-8; do run "$loc" "$want" "$msg" "${a[@]}"; done
done <<'CASES'
starmap 5.5 30 30 o.cat 1e308 -1e308|1|epoch "1e308" refused: not a number from 0 to 9999.9
starmap 5.5 30 30 o.cat 1e19|1|epoch "1e19" refused
starmap 5.5 30 30 o.cat -1e308|1|epoch "-1e308" refused
starmap 5.5 30 30 o.cat 2000 1e19|1|obs_epoch "1e19" refused
starmap 5.5 30 30 o.cat 2000,5|1|epoch "2000,5" refused
starmap 5.5 30 30 o.cat nan|1|epoch "nan" refused
starmap 5,5 30|1|ra "5,5" refused: not a value from -24 to 48 (as 5:30:00 or 5.5)
starmap 5,5 30 30 o.gif|1|ra "5,5" refused
starmap abc 30 30 o.gif|1|ra "abc" refused
starmap inf 30 30 o.gif|1|ra "inf" refused
starmap 1e20 30 30 o.gif|1|ra "1e20" refused
starmap 5:30:60 30 30 o.gif|1|ra "5:30:60" refused
starmap 5:00:inf 30:00:00 30 o.gif|1|ra "5:00:inf" refused
starmap 5.5 30,5 30 o.gif|1|dec "30,5" refused: not a value from -90 to 90
starmap 5.5 nan 30 o.gif|1|dec "nan" refused
starmap 5.5 91 30 o.gif|1|dec "91" refused
starmap 5.5 30 nan o.gif|1|field "nan" refused: not a number from 0 to 21600
starmap 5.5 30 -5 o.gif|1|field "-5" refused
starmap 5.5 30 30x o.gif|1|field "30x" refused
starmaptav 5,5 30 30 o.gif|1|pointcal.par not found!
nuvmap 5.5 30 30 g.cat 1e308|1|mag_limited "1e308" refused: not a number from -99.9 to 99.9
nuvmap 5.5 30 30 g.cat inf|1|mag_limited "inf" refused
nuvmap 5,5 30 30 g.gif|1|ra "5,5" refused
nuvmap 5.5 30 nan g.gif|1|field "nan" refused
posoffset abc def x y|1|posoffset: displayRA "abc" refused: no digit
posoffset 1:00 def 0 0|1|posoffset: displayDEC "def" refused: no digit
posoffset 1:00 1:00 abc 30|1|posoffset: dRA "abc" refused: no digit
posoffset 1:00 1:00 -20 x30|1|posoffset: dDEC "x30" refused
posoffset 1:00 1:00 -20,5 30|1|posoffset: dRA "-20,5" refused
posoffset nan 1:00 0 0|1|posoffset: displayRA "nan" refused
posoffset 1:00 inf 0 0|1|posoffset: displayDEC "inf" refused
posoffset 1:00 1:00 1e308 0|1|posoffset: dRA "1e308" refused: not a number from -648000 to 648000
posoffset 5,5 1:00 0 0|1|posoffset: displayRA "5,5" refused
posoffset 1:00 95 0 0|1|posoffset: displayDEC "95" refused: not a value from -90 to 90
posoffset 1h00m 1:00 0 0|0|===>  01:00:00.00  01:00:00.0
posoffset 1.5 -0.5 0 0|0|===>  01:30:00.00 -00:30:00.0
astrofit e % 1e308 0|1|astrofit: Dra "1e308" refused: not a number from -999.9 to 999.9; file left untouched
astrofit e % 5,5 0|1|astrofit: Dra "5,5" refused
astrofit e % 0 abc|1|astrofit: Dde "abc" refused
astrofit0 e % 0 nan|1|astrofit0: Dde "nan" refused
synthsky sky --dir . --field nan,nan|1|bad field
synthsky sky --dir . --field 5.5,30,x|1|bad field
synthsky raw --catalog . --out r.fits --ra 5,5 --dec 30|1|bad value for --ra
CASES

# The prompts: answers piped in; the same refusals of what starts as a number
# (one that holds none is no answer: tests/charts/prompts.sh; the centre line
# takes commas between its words: "5,5 30" is alpha 5, delta 5 and epoch 30).
while IFS='|' read -r prog answers msg; do
  for loc in C de_DE.UTF-8; do
    n=$((n + 1))
    mkdir "c$n"
    (cd "c$n" && printf "$answers" | LC_ALL=$loc env -u DISPLAY timeout 20 "$BIN/$prog" >out.txt 2>&1)
    s=$?
    [ "$s" -eq 1 ] || fail "$prog answers $answers ($loc): status $s"
    grep -qF -- "$msg" "c$n/out.txt" || fail "$prog answers $answers ($loc): no \"$msg\": $(tail -c 300 "c$n/out.txt")"
  done
done <<'CASES'
starmap|5;5 30\n|alpha "5;5" refused
starmap|5x def\n|alpha "5x" refused
starmap|5.5 30.5.5\n|delta "30.5.5" refused
starmap|5,5 30,5\n|refused: alpha, delta and an epoch expected
starmap|5:30:00 30:00:00 2000x\n|epoch "2000x" refused
starmap|5:30:00 30:00:00 2000 extra\n|refused: alpha, delta and an epoch expected
starmap|5:30:00 30:00:00\n2010,5\n|epoch "2010,5" refused
starmap|5:30:00 30:00:00\nnan\n|epoch "nan" refused
starmap|5:30:00 30:00:00\n\n1e308\n|magnitude limit "1e308" refused
starmap|5:30:00 30:00:00\n\n\ninf\n|field "inf" refused
nuvmap|5:30:00 30:00:00\n\n20x\n|magnitude limit "20x" refused
CASES

# The pointing file's second line, which starmaptav reads for its pointing
# check (mosaicview hands the same words to it: tests/preview/mosaicview.sh):
# the right ascension and the declination, nothing else; the camera's card
# values (quotes, a sign, the blanks of a padded value) pass.
while IFS='|' read -r line2 want msg; do
  printf '%s\n%s\n' e5534.0045_2.fit "$line2" >pointcal.par
  rm -f t.gif
  timeout 20 "$BIN/starmaptav" 5.5 30 30 t.gif >out.txt 2>&1
  s=$?
  [ "$s" -eq "$want" ] || fail "starmaptav with line 2 \"$line2\": status $s, not $want"
  grep -qF -- "$msg" out.txt || fail "starmaptav with line 2 \"$line2\": $(head -c 300 out.txt)"
  [ "$want" -eq 0 ] || [ ! -e t.gif ] || fail "starmaptav with line 2 \"$line2\" wrote t.gif"
done <<'CASES'
5.5 30 30 injected.cat 2000|1|pointcal.par: line 2 "5.5 30 30 injected.cat 2000" refused: the right ascension and the declination expected
5.5|1|pointcal.par: line 2 "5.5" refused
5,5 30|1|pointcal.par: right ascension "5,5" refused
05:30:10.00' +99:59:40.0'|1|pointcal.par: declination "+99:59:40.0'" refused
05:30:00.00' +30:00:00.0'|0|GIF file: t.gif produced!
5:30:00.0   ' +30:00:00.0'|0|GIF file: t.gif produced!
CASES
[ -e injected.cat ] && fail "starmaptav wrote injected.cat"

[ "$fails" -eq 0 ] && echo "numbers: all $n cases pass"
exit $((fails > 0))
