#!/usr/bin/env bash
# quickview with stand-ins first on PATH: the thumbnail tool started on the names
# that stem*.fit matches (sorted, the stem taken literally, the pattern itself when
# nothing matches), then the viewer on the names that stem*.gif matches.
set -u
PATH="$SRC/tests/preview/standin:$BIN:$PATH"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
same() { cmp -s "$2" "$3" || { fail "$1"; diff "$2" "$3" | head -20; }; }
viewer() {  # the viewer is not waited for: give it its time
  for _ in $(seq 50); do [ -e eog.log ] && break; sleep 0.1; done
  mv eog.log "$1" 2>/dev/null
}

quickview >out.txt
printf '\n\t**** look ccd ********\n\n\tUsage: quickview  e5534.0045\n\n\n\tbefore do:    pointcal d5534.0045.fits\n\tnext maydo:   tilecut e5534.0045_2.fit [!]\n\tnext maydo:   tilecut e5534.0045*.fit [!]\n\n' >want.txt
same "usage" want.txt out.txt

for k in 4 2 3 1; do "$BIN/synthsky" image --out e5534.0045_$k.fit --size 64x64 >/dev/null || exit 1; done
"$BIN/synthsky" image --out e5534.0046_1.fit --size 64x64 >/dev/null || exit 1
touch e5534.0045_2.gif   # an existing thumbnail is kept
quickview e5534.0045 >out.txt
printf 'thumbgif|e5534.0045_1.fit|e5534.0045_2.fit|e5534.0045_3.fit|e5534.0045_4.fit|\n' >want.txt
same "thumbnail tool" want.txt thumbgif.log
viewer frame.log
printf 'eog|e5534.0045_1.gif|e5534.0045_2.gif|e5534.0045_3.gif|e5534.0045_4.gif|\n' >want.txt
same "viewer" want.txt frame.log
[ -s e5534.0045_2.gif ] && fail "existing thumbnail redone"
[ -s e5534.0045_1.gif ] || fail "no thumbnail made"
rm thumbgif.log

# The stem is literal: "e[12]" matches only names that begin with those five characters.
"$BIN/synthsky" image --out 'e[12]_a.fit' --size 64x64 >/dev/null || exit 1
"$BIN/synthsky" image --out e1_a.fit --size 64x64 >/dev/null || exit 1
quickview 'e[12]' >out.txt
printf 'thumbgif|e[12]_a.fit|\n' >want.txt
same "literal stem" want.txt thumbgif.log
viewer literal.log
printf 'eog|e[12]_a.gif|\n' >want.txt
same "literal stem viewer" want.txt literal.log
rm thumbgif.log

# A stem of any length (the commands once had 48 characters).
long=$(printf 'e%.0s' $(seq 120))
"$BIN/synthsky" image --out "${long}_1.fit" --size 64x64 >/dev/null || exit 1
quickview "$long" >out.txt
printf 'thumbgif|%s_1.fit|\n' "$long" >want.txt
same "long stem" want.txt thumbgif.log
viewer long.log
printf 'eog|%s_1.gif|\n' "$long" >want.txt
same "long stem viewer" want.txt long.log
rm thumbgif.log

# Nothing matches: the patterns themselves, as the shell would hand them over.
quickview 'zz 9' >out.txt
printf 'thumbgif|zz 9*.fit|\n' >want.txt
same "no match" want.txt thumbgif.log
printf '  1: zz 9*.fit -->  file not find !\n' >want.txt
same "no match output" want.txt out.txt
viewer none.log
printf 'eog|zz 9*.gif|\n' >want.txt
same "no match viewer" want.txt none.log

[ "$fails" -eq 0 ] && echo "quickview: all checks passed"
exit "$fails"
