# Two exposures 2 arcminutes apart calibrated at the same time in one folder:
# each gets its own plate solution. The extractor is the real one, held after
# writing its list until the other run waits for its turn on test.cat.lock (or
# has ended), so that without turns one run would read the other's sources.
# Then focmark and srcxtr beside a calibration: they take the same turn; a caller's lock, and a
# link under the lock's name.
set -eu
"$BIN/synthsky" reduced --catalog "$CATDIR" --out e5534.0045_2.fit --ra 5.5 --dec 30 \
  --ccd 2 --seed 1 >/dev/null
"$BIN/synthsky" reduced --catalog "$CATDIR" --out e5534.0046_2.fit --ra 5.5 --dec 30.0333 \
  --ccd 2 --seed 2 >/dev/null
mkdir bin
{
  printf '#!/bin/sh\n"%s" "$@"\nrc=$?\n' "$(command -v sex)"
  cat <<'EOF'
lock=$(stat -c %i test.cat.lock)
for i in $(seq 600); do
  other=$(tr ' ' '\n' <pids 2>/dev/null | grep -vx "$PPID" | head -1)
  if [ -n "$other" ]; then
    kill -0 "$other" 2>/dev/null || break
    grep -q -- "-> FLOCK .*:$lock " /proc/locks && break
  fi
  sleep 0.1
done
exit $rc
EOF
} >bin/sex
chmod +x bin/sex
export PATH="$PWD/bin:$PATH"
"$BIN/astrofit" e5534.0045_2 % >out1.txt 2>&1 &
a=$!
"$BIN/astrofit" e5534.0046_2 % >out2.txt 2>&1 &
b=$!
echo "$a $b" >pids
wait $a
wait $b
grep -q 're_write fits head' out1.txt
grep -q 're_write fits head' out2.txt
# on_plate NAME: the plate solution of NAME.fit within an arcsecond of its truth.
on_plate() {
  /usr/bin/python3 - $1.fit $1.fit.truth <<'PY'
import sys, math
h = open(sys.argv[1], 'rb').read(5760).decode()
cards = {h[k:k + 8].strip(): h[k + 10:k + 30] for k in range(0, 5760, 80)}
truth = dict(l.split(' = ', 1) for l in open(sys.argv[2]).read().splitlines())
ra, de = float(cards['A87']), float(cards['A88'])
tra, tde = float(truth['ccd2_a87']), float(truth['ccd2_a88'])
off = math.hypot((ra - tra) * math.cos(tde), de - tde) * 206265
assert off < 1.0, (sys.argv[1], off)
PY
}
for f in e5534.0045_2 e5534.0046_2; do on_plate $f; done

# focmark, and srcxtr alone, beside a calibration in the same folder: srcxtr runs
# within focmark's turn, so each run waits for the other and reads its own sources.
"$BIN/synthsky" reduced --catalog "$CATDIR" --out fresh.fit --ra 5.5 --dec 30 --ccd 2 \
  --seed 3 >/dev/null
cp fresh.fit.truth e5534.0047_2.fit.truth
"$BIN/synthsky" focus --ccd 2 --out eocus.0067_2.fit --sequences 30 --seed 5 >/dev/null
# A shell that only has the lock file open (stray) hands no turn down: the two runs still take
# turns, and no lock is left held through the shell's descriptor.
# the program run beside the calibration | its frame | what the shell has open
while read -r prog frame shell; do
  cp fresh.fit e5534.0047_2.fit
  rm -f pids
  [ "$shell" = stray ] && exec 9<test.cat.lock
  "$BIN/astrofit" e5534.0047_2 % >out1.txt 2>&1 </dev/null &
  a=$!
  PATH="$BIN:$PATH" "$BIN/$prog" "$frame" >out2.txt 2>&1 </dev/null &
  b=$!
  echo "$a $b" >pids
  wait $a || { echo "astrofit beside $prog ($shell) failed"; cat out1.txt; exit 1; }
  wait $b || { echo "$prog beside astrofit ($shell) failed"; cat out2.txt; exit 1; }
  grep -q 're_write fits head' out1.txt
  on_plate e5534.0047_2
  [ "$prog" != focmark ] || grep -qx 'total: 30' out2.txt
  flock -n test.cat.lock true || { echo "$prog ($shell): the lock left held"; exit 1; }
  exec 9<&-
done <<'RUNS'
focmark eocus.0067_2 -
focmark eocus.0067_2 -
srcxtr eocus.0067_2.fit -
srcxtr eocus.0067_2.fit stray
focmark eocus.0067_2 stray
RUNS

# The rest run alone, with the extractor itself.
PATH=${PATH#"$PWD/bin:"}
# A caller that holds the lock and starts the program hands it down: the program runs at once.
cp fresh.fit e5534.0047_2.fit
timeout 120 flock test.cat.lock "$BIN/astrofit" e5534.0047_2 % >out1.txt 2>&1 </dev/null \
  || { echo "astrofit under flock: status $?"; cat out1.txt; exit 1; }
on_plate e5534.0047_2
# One that holds it and did not start the program keeps it: srcxtr waits for its turn.
flock -o test.cat.lock sleep 60 >/dev/null 2>&1 </dev/null &
holder=$!
until ! flock -n test.cat.lock true; do sleep 0.05; done
PATH="$BIN:$PATH" "$BIN/srcxtr" eocus.0067_2.fit >out2.txt 2>&1 </dev/null &
b=$!
lock=$(stat -c %i test.cat.lock)
for i in $(seq 300); do
  grep -q -- "-> FLOCK .*:$lock " /proc/locks && break
  kill -0 $b 2>/dev/null || break
  sleep 0.05
done
kill -0 $b 2>/dev/null || { echo "srcxtr did not wait for the lock"; cat out2.txt; exit 1; }
pkill -P $holder sleep || true
wait $b || { echo "srcxtr after its turn: status $?"; cat out2.txt; exit 1; }
# A link under the lock's name is refused, as under any working file's; its target is not made.
rm -f test.cat.lock
ln -s made.lock test.cat.lock
while read -r prog args; do
  s=0
  PATH="$BIN:$PATH" timeout 120 "$BIN/$prog" $args >out2.txt 2>&1 </dev/null || s=$?
  [ "$s" -eq 1 ] || { echo "$prog, lock a link: status $s"; cat out2.txt; exit 1; }
  grep -qxF "$prog: test.cat.lock: not a regular file, left as it is" out2.txt
  [ -L test.cat.lock ] && [ ! -e made.lock ] || { echo "$prog: the link's target made"; exit 1; }
done <<'RUNS'
astrofit e5534.0047_2 %
srcxtr eocus.0067_2.fit
focmark eocus.0067_2
RUNS
