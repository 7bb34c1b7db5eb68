#!/usr/bin/env bash
# Every program that prints ends through the one place that flushes and closes standard output:
# a run that ends 0 with its output sent away ends 1 when that output is a full device, with a
# message on standard error. (srcxtr prints nothing of its own.)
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

[ "$fails" -eq 0 ] && echo "standard output on a full device: all programs end 1"
exit $((fails > 0))
