# Two exposures 2 arcminutes apart calibrated at the same time in one folder:
# each gets its own plate solution. The extractor is the real one, held after
# writing its list until the other run waits for its turn on test.cat.lock (or
# has ended), so that without turns one run would read the other's sources.
# Then focmark and srcxtr beside a calibration: they take the same turn.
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
# the program run beside the calibration | its frame
while read -r prog frame; do
  cp fresh.fit e5534.0047_2.fit
  rm -f pids
  "$BIN/astrofit" e5534.0047_2 % >out1.txt 2>&1 </dev/null &
  a=$!
  PATH="$BIN:$PATH" "$BIN/$prog" "$frame" >out2.txt 2>&1 </dev/null &
  b=$!
  echo "$a $b" >pids
  wait $a || { echo "astrofit beside $prog failed"; cat out1.txt; exit 1; }
  wait $b || { echo "$prog beside astrofit failed"; cat out2.txt; exit 1; }
  grep -q 're_write fits head' out1.txt
  on_plate e5534.0047_2
  [ "$prog" != focmark ] || grep -qx 'total: 30' out2.txt
done <<'RUNS'
focmark eocus.0067_2
focmark eocus.0067_2
srcxtr eocus.0067_2.fit
RUNS
