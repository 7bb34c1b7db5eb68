#!/usr/bin/env bash
# Outputs whose name is taken by something that is not a regular file (a FIFO, a link to
# /dev/null, a link to a regular file): a chart (its page, extract and pick list), a plot device
# and a reduced frame each refuse with a message and leave the name (and the link's target) as
# it is, with no temporary behind; a regular file under the name is replaced as before. An
# output the user names (a chart's page or extract, a printer's plot file) refuses only a link
# to a regular file: a character device or FIFO there, also through a link as /dev/stdout, is
# written straight to, and a full device is a write error.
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

# what | name taken | status | what takes it | command (a GIF run still writes its chart without
# a pick list; a device's default file name is no name the user gave)
cases=(
  "chart GIF|chart.gif|1|link|starmap 5.5 30 30 chart.gif"
  "chart catalogue|field.cat|1|link|starmap 5.5 30 30 field.cat 2000"
  "chart pick list|starmap.tmp|0|fifo null link|starmap 5.5 30 30 chart.gif"
  "HP device|x.hp|1|link|plotlink x.hp/HP"
  "LHP device|x.lh|1|link|plotlink x.lh/LHP"
  "QPS device|x.ps|1|link|plotlink x.ps/QPS"
  "QPS device, default name|pgplot.ps|1|fifo null link|plotlink /QPS"
  "reduced frame|e5534.0045_2.fit|1|fifo null link|ovred d5534.0045_2.fit"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what name want hows cmd <<<"$c"
  for how in $hows; do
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

# holds REF GOT: GOT holds the output REF whole, perhaps among the program's own lines; a chart
# page (which carries the time it was made) as a whole GIF of REF's size
holds() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
ref, got = (open(n, "rb").read() for n in sys.argv[1:3])
if not ref.startswith(b"GIF87a"):
    sys.exit(ref not in got)
at = got.find(ref[:13])  # the header: signature, size and palette flags
if at < 0:
    sys.exit(1)
at += 13 + 768
if got[at:at + 11] != ref[13 + 768:13 + 768 + 11]:  # the image descriptor and code size
    sys.exit(1)
at += 11
while 0 < at < len(got) and got[at]:  # the data blocks, then the trailer
    at += got[at] + 1
sys.exit(got[at + 1:at + 2] != b";")
PY
}

# what | command (NAME the output) | the message of a full device, standard output and error
named=(
  "chart GIF|starmap 5.5 30 30 NAME|cannot write /dev/full"
  "chart catalogue|starmap 5.5 30 30 NAME 2000|cannot write /dev/full"
  "QPS device|plotlink NAME/QPS| %PGPLOT, Cannot write graphics file /dev/full"
)
for c in "${named[@]}"; do
  IFS='|' read -r what cmd full <<<"$c"
  ${cmd//NAME/ref.out} >/dev/null 2>&1 || fail "$what: no reference output"
  # /dev/stdout, with a pipe behind it
  ${cmd//NAME//dev/stdout} 2>../err.txt | cat >piped.out
  st=${PIPESTATUS[0]}
  [ "$st" -eq 0 ] || fail "$what, /dev/stdout: status $st: $(cat ../err.txt)"
  holds ref.out piped.out || fail "$what, /dev/stdout: not the output"
  # a FIFO with a reader
  mkfifo fifo
  cat fifo >fifo.out &
  timeout 120 ${cmd//NAME/fifo} >/dev/null 2>../err.txt
  st=$?
  wait $!
  [ "$st" -eq 0 ] || fail "$what, FIFO: status $st: $(cat ../err.txt)"
  [ -p fifo ] || fail "$what, FIFO: replaced"
  holds ref.out fifo.out || fail "$what, FIFO: not the output"
  rm -f fifo
  # a full device: the run fails (a program that draws on a device is only warned)
  ${cmd//NAME//dev/full} >../out.txt 2>&1
  st=$?
  [ "${cmd%% *}" = plotlink ] || [ "$st" -eq 1 ] || fail "$what, /dev/full: status $st"
  grep -qxF "$full" ../out.txt || fail "$what, /dev/full: $(cat ../out.txt)"
  ls -A | grep -E '\.tmp\.' && fail "$what: temporary left"
  rm -f ref.out piped.out fifo.out
done

[ "$fails" -eq 0 ] && echo "special files: all cases pass"
exit $((fails > 0))
