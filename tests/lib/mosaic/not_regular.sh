#!/usr/bin/env bash
# Outputs whose name is taken by something that is not a regular file (a FIFO, a link to
# /dev/null, a link to a regular file): a chart (its page, extract and pick list), a plot device
# and a reduced frame each refuse with a message and leave the name (and the link's target) as
# it is, with no temporary behind; a regular file under the name is replaced as before. An
# output the user names (a chart's page or extract, a printer's plot file) refuses only a link
# to a regular file: a character device or FIFO there, also through a link, is written straight
# to, the program's own standard output (/dev/stdout, /dev/fd/1) whatever is behind it, and a
# full device is a write error. Then the
# names the source extractor's runs replace, and srcxtr's frame.
set -u
PATH="$BIN:$BIN/tests:$PATH"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
# kind NAME: what is under the name, a link with where it points
kind() {
  if [ -L "$1" ]; then echo "link to $(readlink "$1")"
  elif [ -p "$1" ]; then echo fifo
  elif [ -c "$1" ]; then echo device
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

# holds REF GOT [LINES NAME]: GOT holds the output REF whole, perhaps among the program's own
# lines; a chart page (which carries the time it was made) as a whole GIF of REF's size. With
# LINES (what the program printed when it wrote REF) and the NAME it wrote to now: the rest of
# GOT is those lines naming NAME, the output standing between two of them.
holds() {
  /usr/bin/python3 - "$@" <<'PY'
import sys
ref, got = (open(n, "rb").read() for n in sys.argv[1:3])
start = got.find(ref[:13])  # the header: signature, size and palette flags
if not ref.startswith(b"GIF87a"):
    end = start + len(ref)
    ok = start >= 0 and got[start:end] == ref
else:
    at = start + 13 + 768
    ok = start >= 0 and got[at:at + 11] == ref[13 + 768:13 + 768 + 11]  # image descriptor, code size
    at += 11
    while ok and 0 < at < len(got) and got[at]:  # the data blocks, then the trailer
        at += got[at] + 1
    end = at + 2
    ok = ok and got[at + 1:end] == b";"
if ok and len(sys.argv) > 3:
    lines = open(sys.argv[3], "rb").read().replace(b"ref.out", sys.argv[4].encode())
    ok = got[:start] + got[end:] == lines and got[:start].endswith(b"\n") == (start > 0)
sys.exit(not ok)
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
  ${cmd//NAME/ref.out} >ref.txt 2>../err.txt || fail "$what: no reference output"
  # /dev/stdout, with a pipe behind it
  ${cmd//NAME//dev/stdout} 2>../err.txt | cat >piped.out
  st=${PIPESTATUS[0]}
  [ "$st" -eq 0 ] || fail "$what, /dev/stdout: status $st: $(cat ../err.txt)"
  holds ref.out piped.out || fail "$what, /dev/stdout: not the output"
  # the program's own standard output sent to a file (> or >>): the output follows the lines
  # printed before it, in the file and not in place of it
  for own in /dev/stdout /dev/fd/1 /proc/self/fd/1; do
    ${cmd//NAME/$own} >file.out 2>../err.txt
    st=$?
    [ "$st" -eq 0 ] || fail "$what, $own > file: status $st: $(cat ../err.txt)"
    holds ref.out file.out ref.txt "$own" || fail "$what, $own > file: not the lines and the output"
  done
  # standard error, apart from standard output
  ${cmd//NAME//dev/stderr} >lines.out 2>file.out
  st=$?
  [ "$st" -eq 0 ] || fail "$what, /dev/stderr: status $st: $(cat file.out)"
  holds ref.out file.out || fail "$what, /dev/stderr: not the output"
  ! holds ref.out lines.out || fail "$what, /dev/stderr: the output on standard output"
  echo kept >file.out
  ${cmd//NAME//dev/stdout} >>file.out 2>../err.txt || fail "$what, /dev/stdout >> file: status $?"
  { [ "$(head -1 file.out)" = kept ] && holds ref.out file.out; } || fail "$what, >> file: not appended"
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
  rm -f ref.out ref.txt piped.out file.out fifo.out lines.out
done

# A descriptor the program was not started with is none of the user's, but a file of the
# program's own: a GIF chart's pick list is open on 3 while the page is written. Refused, and
# the pick list is left as a run with a file's name leaves it; one the caller opened is written.
# program | its pick list
while IFS='|' read -r prog picks; do
  [ "$prog" = starmaptav ] && printf '%s\n%s\n' e5534.0045_2.fit "05:30:10.00' +29:59:40.0'" >pointcal.par
  $prog 5.5 30 30 ref.gif >/dev/null 2>../err.txt || fail "$prog: no reference chart"
  cp "$picks" ref.picks
  # the name | the descriptors the program is started with, after the two of the test's files
  while IFS='|' read -r name how; do
    rm -f "$picks" given.gif
    bash -c '"$@" >../out.txt 2>../err.txt '"$how" _ "$prog" 5.5 30 30 "$name"
    st=$?
    cmp -s "$picks" ref.picks || fail "$prog $name, $how: the pick list is not as a run leaves it"
    if [ "$how" = "3>given.gif" ]; then
      [ "$st" -eq 0 ] || fail "$prog $name, $how: status $st: $(cat ../err.txt)"
      holds ref.gif given.gif || fail "$prog $name, $how: the chart not in the given file"
      continue
    fi
    [ "$st" -eq 1 ] || fail "$prog $name, $how: status $st, not 1"
    ! grep -q produced ../out.txt || fail "$prog $name, $how: $(grep produced ../out.txt)"
    [ "$name" = /dev/stderr ] || grep -qxF \
      "$prog: $name: not a descriptor this program was started with, not written" ../err.txt \
      || fail "$prog $name, $how: message: $(cat ../err.txt)"
  done <<'NAMES'
/dev/fd/3|3>&-
/proc/self/fd/3|3>&-
/dev/fd/03|3>&-
/dev/stderr|2>&-
/dev/fd/3|3>given.gif
NAMES
  rm -f ref.gif ref.picks pointcal.par
done <<'CHARTS'
starmap|starmap.tmp
starmaptav|starmap.tmp
nuvmap|nuvmap.tmp
CHARTS

# The extractor's list and the configuration copies astrofit makes: astrofit and focmark refuse
# before the extractor starts (the stand-in marks a start), with the guard's message alone,
# leaving the name, the frame and every other name as they were.
cd .. && mkdir extractor && cd extractor || exit 1
cp "$FIXDIR/reduced/e5534.0045_2.fit" .
cp e5534.0045_2.fit before.fit
synthsky focus --ccd 2 --out eocus.0067_2.fit --sequences 2 >/dev/null
mkdir bin
printf '#!/bin/sh\ntouch started\n' >bin/sex
chmod +x bin/sex
echo kept >target
# take HOW NAME: puts something other than a regular file under the name
take() {
  case $1 in
    fifo) mkfifo "$2" ;;
    link) ln -s target "$2" ;;
    null) ln -s /dev/null "$2" ;;
    dangling) ln -s nowhere "$2" ;;
    device) mknod "$2" c 1 3 ;;
  esac
}
# program | name taken | command
while IFS='|' read -r prog name cmd; do
  for how in fifo link null dangling device; do
    rm -f test.cat default.sex default.param default.conv started
    take "$how" "$name"
    before=$(kind "$name")
    PATH="$PWD/bin:$PATH" timeout 120 $cmd >../out.txt 2>../err.txt
    st=$?
    [ "$st" -eq 1 ] || fail "$prog, $name, $how: status $st, not 1"
    [ "$(cat ../err.txt)" = "$prog: $name: not a regular file, left as it is" ] \
      || fail "$prog, $name, $how: message: $(cat ../err.txt)"
    [ "$(kind "$name")" = "$before" ] || fail "$prog, $name, $how: now $(kind "$name")"
    [ ! -e started ] || fail "$prog, $name, $how: the extractor started"
    for other in test.cat default.sex default.param default.conv; do
      [ "$other" = "$name" ] || [ ! -e "$other" ] || fail "$prog, $name, $how: $other made"
    done
  done
done <<'CASES'
astrofit|test.cat|astrofit e5534.0045_2 %
astrofit|default.sex|astrofit e5534.0045_2 %
astrofit|default.param|astrofit e5534.0045_2 %
astrofit|default.conv|astrofit e5534.0045_2 %
focmark|test.cat|focmark eocus.0067_2
CASES
cmp -s e5534.0045_2.fit before.fit || fail "astrofit: the frame changed"
[ "$(cat target)" = kept ] || fail "extractor names: the link's target written"

# srcxtr: a frame that is not a regular file is refused at once (a FIFO would hold the extractor
# for ever), and so is a list name taken.
for how in fifo null device; do
  rm -f f.fit test.cat started
  take "$how" f.fit
  PATH="$PWD/bin:$PATH" timeout 120 srcxtr f.fit >../out.txt 2>../err.txt
  st=$?
  [ "$st" -eq 1 ] || fail "srcxtr, frame $how: status $st, not 1"
  [ "$(cat ../err.txt)" = "srcxtr: f.fit: not a regular file, not read" ] \
    || fail "srcxtr, frame $how: message: $(cat ../err.txt)"
  [ ! -e started ] && [ ! -e test.cat ] || fail "srcxtr, frame $how: extractor started or list made"
done
rm -f test.cat
take fifo test.cat
PATH="$PWD/bin:$PATH" timeout 120 srcxtr eocus.0067_2.fit >../out.txt 2>../err.txt
st=$?
[ "$st" -eq 1 ] && [ -p test.cat ] && [ ! -e started ] || fail "srcxtr, list fifo: status $st"
grep -qxF "srcxtr: test.cat: not a regular file, left as it is" ../err.txt \
  || fail "srcxtr, list fifo: message: $(cat ../err.txt)"

[ "$fails" -eq 0 ] && echo "special files: all cases pass"
exit $((fails > 0))
