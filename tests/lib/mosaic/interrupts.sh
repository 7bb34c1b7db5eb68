#!/usr/bin/env bash
# Runs interrupted by SIGINT, SIGTERM or SIGHUP at several points, sent to the program alone
# (as a script's kill does) or to its whole process group (as the terminal does): ovred,
# astrofit, pointcal, a chart, focmark and the plot devices leave no temporary, nothing of theirs
# still running, and their inputs untouched. The verdict does not depend on timing: a run the
# signal reached ends by it; one that finished first has finished whole.
set -u
set -m # each run in a process group of its own, as from a terminal, and SIGINT not ignored
PATH="$BIN:$PATH"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
raw=$FIXDIR/full/d5534.0045.fits
raw_id=$(stat -L -c '%s %Y' "$raw")

# reach POINT PID: polls (tightly: some steps last milliseconds) until the run reaches the
# point, false when it ended first. Points: start, a temporary of NAME (tmp:NAME), or the
# source extractor running (sex).
reach() {
  local point=$1 pid=$2 i
  for ((i = 0; i < 1000000; i++)); do
    kill -0 "$pid" 2>/dev/null || return 1
    case $point in
      start) return 0 ;;
      tmp:*) compgen -G ".${point#tmp:}.tmp.*" >/dev/null && return 0 ;;
      sex) pgrep -g "$pid" -x sex >/dev/null && return 0 ;;
    esac
  done
  return 1
}

# running PGID: a process of the group runs (one that has ended but is not yet reaped does not)
running() {
  local p
  for p in $(pgrep -g "$1"); do
    [ "$(cut -d' ' -f3 "/proc/$p/stat" 2>/dev/null)" = Z ] || return 0
  done
  return 1
}

# one CASE SIGNAL TARGET POINT COMMAND...: runs the command in the current folder, sends the
# signal to the program (TARGET pid) or its group (group) at the point, and judges the end.
one() {
  local name=$1 sig=$2 target=$3 point=$4 pid st i
  shift 4
  # A signal that ends the run before its redirections must not leave the last run's words.
  rm -f run.out run.err
  "$@" >run.out 2>run.err &
  pid=$!
  if reach "$point" "$pid"; then
    if [ "$target" = group ]; then kill -s "$sig" -- "-$pid"; else kill -s "$sig" "$pid"; fi
  fi
  wait "$pid"
  st=$?
  if [ "$st" -ne $((128 + $(kill -l "$sig"))) ] && [ "$st" -ne 0 ]; then
    fail "$name: status $st: $(cat run.out run.err 2>/dev/null | tail -3)"
  fi
  # What it started must have ended too (an ended one may wait a moment to be reaped).
  for ((i = 0; i < 1000; i++)); do
    running "$pid" || break
    sleep 0.01
  done
  running "$pid" && { fail "$name: still running: $(pgrep -g "$pid" -l)"; pkill -KILL -g "$pid"; }
  ls -A | grep -E '\.tmp\.|^srcxtr-cat\.' && fail "$name: temporary left"
  [ "$(stat -L -c '%s %Y' "$raw")" = "$raw_id" ] || fail "$name: the raw frame changed"
  return 0
}

fresh() { rm -rf case && mkdir case && cd case && ln -s "$raw" d5534.0045.fits; }

# With "moments": ovred over an earlier reduced file, interrupted by SIGTERM, SIGINT and SIGHUP in
# turn at moments spread over its whole run (measured first) and a little past it. The name must
# hold the earlier file or the complete new one, byte for byte, whatever the moment.
if [ "${1:-}" = moments ]; then
  fresh
  ccdsplit d5534.0045.fits >/dev/null
  ovred d5534.0045_2.fit >/dev/null && mv e5534.0045_2.fit new.fit
  # The earlier file: as large as the new one (so that removing it takes as long), one byte other.
  cp new.fit old.fit
  printf X | dd of=old.fit bs=1 seek=100 conv=notrunc status=none
  cp old.fit e5534.0045_2.fit
  t0=$(date +%s%N)
  ovred d5534.0045_2.fit >/dev/null
  span=$((($(date +%s%N) - t0) / 1000)) # microseconds
  sigs=(TERM INT HUP)
  for ((i = 1; i <= 100; i++)); do
    sig=${sigs[i % 3]}
    us=$((span * i / 90))
    cp old.fit e5534.0045_2.fit
    timeout -s "$sig" "$(printf '%d.%06d' $((us / 1000000)) $((us % 1000000)))" \
      ovred d5534.0045_2.fit >/dev/null 2>&1
    st=$?
    [ "$st" -eq 0 ] || [ "$st" -eq 124 ] || fail "ovred $sig after ${us}us: status $st"
    cmp -s e5534.0045_2.fit new.fit || cmp -s e5534.0045_2.fit old.fit \
      || fail "ovred $sig after ${us}us: $(ls -A | grep -c '^e5534.0045_2.fit$') reduced file, not whole"
    ls -A | grep -E '\.tmp\.' && fail "ovred $sig after ${us}us: temporary left"
  done
  [ "$fails" -eq 0 ] && echo "interrupts at moments over ${span}us: all pass"
  exit $((fails > 0))
fi

# ovred: the CCD file stays; the reduced file is whole (byte for byte that of a run left alone)
# or absent. (A size read through a command substitution also failed when the command could not
# run, as under load, and read as a part of the file.)
fresh
ccdsplit d5534.0045.fits >/dev/null
before=$(md5sum d5534.0045_2.fit)
ovred d5534.0045_2.fit >/dev/null && mv e5534.0045_2.fit whole.fit
for c in "INT group start" "TERM self tmp:e5534.0045_2.fit" "HUP self tmp:e5534.0045_2.fit" \
  "INT group tmp:e5534.0045_2.fit"; do
  read -r sig target point <<<"$c"
  rm -f e5534.0045_2.fit
  one "ovred $c" "$sig" "$target" "$point" ovred d5534.0045_2.fit
  [ "$(md5sum d5534.0045_2.fit)" = "$before" ] || fail "ovred $c: input changed"
  [ ! -e e5534.0045_2.fit ] || cmp -s e5534.0045_2.fit whole.fit \
    || fail "ovred $c: not the whole reduced file: $(ls -l e5534.0045_2.fit 2>&1)"
done
rm -f whole.fit

# astrofit: interrupted while its extractor runs, the reduced file is untouched.
ovred d5534.0045_2.fit >/dev/null
cp e5534.0045_2.fit keep.fit
for c in "TERM self sex" "INT group sex" "HUP self start"; do
  read -r sig target point <<<"$c"
  one "astrofit $c" "$sig" "$target" "$point" astrofit e5534.0045_2 %
  grep -qs 're_write fits head' run.out || cmp -s keep.fit e5534.0045_2.fit \
    || fail "astrofit $c: reduced file changed by an interrupted run"
  cp keep.fit e5534.0045_2.fit
done
cd ..

# pointcal: in the split, in a reduction, in a calibration; signalled alone it passes the
# signal on to the program it runs and waits for it.
for c in "TERM self tmp:d5534.0045_2.fit" "INT self tmp:e5534.0045_3.fit" "HUP self sex" \
  "INT group sex" "TERM group tmp:e5534.0045_1.fit"; do
  read -r sig target point <<<"$c"
  fresh
  one "pointcal $c" "$sig" "$target" "$point" pointcal d5534.0045.fits
  cd ..
done

# A chart: the GIF page and a large catalogue extract.
fresh
for c in "INT self tmp:chart.gif|starmap 5.5 30 30 chart.gif" \
  "TERM group tmp:field.cat|starmap 5.5 30 240 field.cat 2000" \
  "HUP self start|starmap 5.5 30 240 field.cat 2000"; do
  IFS='|' read -r how cmd <<<"$c"
  read -r sig target point <<<"$how"
  one "chart $c" "$sig" "$target" "$point" $cmd
  if grep -qs 'produced!' run.out; then
    [ -s chart.gif ] || [ -s field.cat ] || fail "chart $c: produced, but no file"
  fi
  rm -f chart.gif field.cat
done
cd ..

# focmark: interrupted while the extractor that srcxtr started runs, the signal reaches both
# and srcxtr's catalogue goes with them.
fresh
synthsky focus --ccd 2 --out eocus.0067_2.fit --sequences 2 >/dev/null
for c in "TERM self sex" "INT group sex"; do
  read -r sig target point <<<"$c"
  rm -f test.cat eocus.0067_2.dat
  one "focmark $c" "$sig" "$target" "$point" focmark eocus.0067_2
  grep -qs '^total:' run.out || [ ! -e eocus.0067_2.dat ] \
    || fail "focmark $c: a mark list from an interrupted run"
done
cd ..

# The plot devices, in an outside program: the picture's temporary goes with the run.
fresh
for c in "INT self tmp:pgplot.gif|/QGIF" "TERM group tmp:x.hp|x.hp/HP"; do
  IFS='|' read -r how dev <<<"$c"
  read -r sig target point <<<"$how"
  one "plot device $c" "$sig" "$target" "$point" "$BIN/tests/devices_outside" "$dev"
  rm -f pgplot.gif x.hp
done
cd ..

[ "$fails" -eq 0 ] && echo "interrupts: all cases pass"
exit $((fails > 0))
