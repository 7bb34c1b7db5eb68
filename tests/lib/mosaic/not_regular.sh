#!/usr/bin/env bash
# Outputs whose name is taken by something that is not a regular file (a FIFO, a link to
# /dev/null, a link to a regular file): a chart (its page, extract and pick list), a plot device
# and a reduced frame each refuse with a message and leave the name (and the link's target) as
# it is, with no temporary behind; a regular file under the name is replaced as before.
set -u
PATH="$BIN:$BIN/tests:$PATH"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
# kind NAME: what is under the name, a link with where it points
kind() {
  if [ -L "$1" ]; then echo "link to $(readlink "$1")"
  elif [ -p "$1" ]; then echo fifo
  elif [ -f "$1" ]; then echo file
  else echo none; fi
}

mkdir work && cd work || exit 1
ln -s "$FIXDIR/full/d5534.0045.fits" d5534.0045.fits
ccdsplit d5534.0045.fits >/dev/null
rm -f d5534.0045_[134].fit
echo kept >target

# what | name taken | status | command (a GIF run still writes its chart without a pick list)
cases=(
  "chart GIF|chart.gif|1|starmap 5.5 30 30 chart.gif"
  "chart catalogue|field.cat|1|starmap 5.5 30 30 field.cat 2000"
  "chart pick list|starmap.tmp|0|starmap 5.5 30 30 chart.gif"
  "HP device|x.hp|1|plotlink x.hp/HP"
  "LHP device|x.lh|1|plotlink x.lh/LHP"
  "QPS device|x.ps|1|plotlink x.ps/QPS"
  "reduced frame|e5534.0045_2.fit|1|ovred d5534.0045_2.fit"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what name want cmd <<<"$c"
  for how in fifo null link; do
    rm -f "$name"
    case $how in
      fifo) mkfifo "$name" ;;
      null) ln -s /dev/null "$name" ;;
      link) ln -s target "$name" ;;
    esac
    before=$(kind "$name")
    # The time limit only ends a run that waits on the FIFO.
    timeout 120 $cmd >../out.txt 2>../err.txt
    st=$?
    [ "$st" -eq 124 ] && fail "$what, $how: waited"
    [ "$st" -eq "$want" ] || fail "$what, $how: status $st, not $want"
    grep -qxF "${cmd%% *}: $name: not a regular file, left as it is" ../err.txt \
      || fail "$what, $how: message: $(cat ../err.txt)"
    [ "$(kind "$name")" = "$before" ] || fail "$what, $how: now $(kind "$name")"
    [ "$(cat target)" = kept ] || fail "$what, $how: the link's target written"
    ls -A | grep -E "^\.?$name\.(tmp\.)?[A-Za-z0-9]{6}$" && fail "$what, $how: temporary left"
  done
  rm -f "$name"
  echo old >"$name"
  $cmd >/dev/null 2>../err.txt
  { [ "$(kind "$name")" = file ] && [ "$(head -c 4 "$name")" != "old" ]; } \
    || fail "$what: a regular file not replaced: $(cat ../err.txt)"
done

[ "$fails" -eq 0 ] && echo "special files: all cases pass"
exit $((fails > 0))
