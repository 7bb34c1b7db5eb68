#!/usr/bin/env bash
# quickview with stand-ins first on PATH: the thumbnail tool started on the names
# that stem*.fit matches (sorted, the stem taken literally, the pattern itself when
# nothing matches), then the viewer on the names that stem*.gif matches.
set -u
PATH="$SRC/tests/preview/standin:$BIN:$PATH"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
. "$SRC/tests/common/ends.sh"
same() { cmp -s "$2" "$3" || { fail "$1"; diff "$2" "$3" | head -20; }; }
viewer() {  # the viewer is not waited for: give it its time
  for _ in $(seq 600); do [ -e eog.log ] && break; sleep 0.1; done
  mv eog.log "$1" 2>/dev/null
}

ends 0 quickview >out.txt
printf '\n\t**** look ccd ********\n\n\tUsage: quickview  e5534.0045\n\n\n\tbefore do:    pointcal d5534.0045.fits\n\tnext maydo:   tilecut e5534.0045_2.fit [!]\n\tnext maydo:   tilecut e5534.0045*.fit [!]\n\n' >want.txt
same "usage" want.txt out.txt

# look CASE STATUS STEM NAME...: quickview STEM ends with STATUS, having started the thumbnail
# tool on each NAME.fit and the viewer on each NAME.gif.
look() {
  local case=$1 status=$2 stem=$3
  shift 3
  ends "$status" quickview "$stem" >out.txt
  { printf 'thumbgif|'; printf '%s.fit|' "$@"; echo; } >want.txt
  same "$case" want.txt thumbgif.log
  viewer "$case.log"
  { printf 'eog|'; printf '%s.gif|' "$@"; echo; } >want.txt
  same "$case viewer" want.txt "$case.log"
  rm thumbgif.log
}

for k in 4 2 3 1; do "$BIN/synthsky" image --out e5534.0045_$k.fit --size 64x64 >/dev/null || exit 1; done
"$BIN/synthsky" image --out e5534.0046_1.fit --size 64x64 >/dev/null || exit 1
touch e5534.0045_2.gif   # an existing thumbnail is kept
look frame 0 e5534.0045 e5534.0045_1 e5534.0045_2 e5534.0045_3 e5534.0045_4
[ -s e5534.0045_2.gif ] && fail "existing thumbnail redone"
[ -s e5534.0045_1.gif ] || fail "no thumbnail made"

# The stem is literal: "e[12]" matches only names that begin with those five characters.
"$BIN/synthsky" image --out 'e[12]_a.fit' --size 64x64 >/dev/null || exit 1
"$BIN/synthsky" image --out e1_a.fit --size 64x64 >/dev/null || exit 1
look literal 0 'e[12]' 'e[12]_a'

# A stem of any length (the commands once had 48 characters).
long=$(printf 'e%.0s' $(seq 120))
"$BIN/synthsky" image --out "${long}_1.fit" --size 64x64 >/dev/null || exit 1
look long 0 "$long" "${long}_1"

# A stem that begins with "-" reaches no started program as an option.
"$BIN/synthsky" image --out ./-e5534.0045_1.fit --size 64x64 >/dev/null || exit 1
look dash 0 -e5534.0045 ./-e5534.0045_1

# Nothing matches: the patterns themselves, as the shell would hand them over.
look none 1 'zz 9' 'zz 9*'
printf '  1: zz 9*.fit -->  file not find !\n' >want.txt
same "no match output" want.txt out.txt

[ "$fails" -eq 0 ] && echo "quickview: all checks passed"
exit $((fails > 0))
