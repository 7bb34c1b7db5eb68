#!/usr/bin/env bash
# Every program that prints ends through the one place that flushes and closes standard output:
# a run that ends 0 with its output sent away ends 1 when that output is a full device, with a
# message on standard error. (srcxtr prints nothing of its own.) Then each standard stream closed.
set -u
PATH="$BIN:$PATH"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# starmaptav reads the pointing of pointcal.par; mosaicview, without one, prints its usage.
printf '%s\n%s\n' e5534.0045_2.fit "05:30:10.00' +29:59:40.0'" >tav.par

# program | arguments (no arguments: the usage banner)
while IFS='|' read -r prog args; do
  [ "$prog" = starmaptav ] && cp tav.par pointcal.par
  s=0
  $prog $args >/dev/null 2>err.txt </dev/null || s=$?
  [ "$s" -eq 0 ] || fail "$prog $args: status $s to /dev/null: $(cat err.txt)"
  s=0
  $prog $args >/dev/full 2>err.txt </dev/null || s=$?
  [ "$s" -eq 1 ] || fail "$prog $args: status $s to /dev/full, not 1"
  # (a program that flushed its output before has the reason only from that flush)
  grep -qxE "$prog: cannot write the report to standard output(: No space left on device)?" err.txt \
    || fail "$prog $args: message: $(cat err.txt)"
  rm -f pointcal.par
done <<'CASES'
ccdsplit|
ovred|
ovbias|
astrofit|
astrofit0|
pointcal|
focmark|
focstat|
thumbgif|
quickview|
mosaicview|
posoffset|1:00 1:00 -20 30
hdrlist|
starmap|5.5 30 30 chart.gif
starmap|5.5 30 30 field.cat 2000
starmaptav|5.5 30 30 chart.gif
nuvmap|5.5 30 30 uchart.gif
synthsky|bias --out ebias.fit
CASES

# A standard stream closed at the start: no file the program opens takes its number, so no
# report line (nor a line of the extractor's) goes into a working file, no run waits on its own
# lock (focmark, whose srcxtr takes the lock handed down), and a report that cannot be written
# still ends the run with 1.
cp "$FIXDIR/reduced/e5534.0045_2.fit" fresh.fit
synthsky focus --ccd 2 --out eocus.0067_2.fit --sequences 30 --seed 5 >/dev/null
# closed PROG ARGS...: the program with the stream $fd closed, its other streams in out.txt, err.txt
closed() {
  [ "$1" != astrofit ] || cp fresh.fit e5534.0045_2.fit
  case $fd in
    0) timeout 300 "$@" >out.txt 2>err.txt <&- ;;
    1) timeout 300 "$@" >&- 2>err.txt </dev/null ;;
    2) timeout 300 "$@" >out.txt 2>&- </dev/null ;;
    *) timeout 300 "$@" >out.txt 2>err.txt </dev/null ;;
  esac
}
# program | arguments | its working files
while IFS='|' read -r prog args files; do
  s=0
  fd=none closed $prog $args || s=$?
  grep -ahv '^[[:space:]]*$' out.txt err.txt >lines.txt
  printed=0
  [ ! -s out.txt ] || printed=1
  for fd in 0 1 2; do
    rm -f $files
    want=$s
    [ "$fd" != 1 ] || [ "$printed" = 0 ] || want=1
    got=0
    closed $prog $args || got=$?
    [ "$got" -ne 124 ] || fail "$prog $args, $fd closed: waited"
    [ "$got" -eq "$want" ] || fail "$prog $args, $fd closed: status $got, not $want"
    for f in $files; do
      [ ! -f "$f" ] || ! grep -qxFf lines.txt "$f" || fail "$prog $args, $fd closed: a line in $f"
    done
  done
done <<'CASES'
astrofit|e5534.0045_2 %|test.cat.lock test.cat default.sex default.param default.conv shift.tav
focmark|eocus.0067_2|test.cat.lock test.cat eocus.0067_2.dat
srcxtr|eocus.0067_2.fit|test.cat.lock test.cat
starmap|5.5 30 30 /dev/stdout|starmap.tmp starmap.coo
nuvmap|5.5 30 30 /dev/stdout|nuvmap.tmp nuvmap.coo
CASES

[ "$fails" -eq 0 ] && echo "standard output on a full device: all programs end 1; closed streams: all pass"
exit $((fails > 0))
