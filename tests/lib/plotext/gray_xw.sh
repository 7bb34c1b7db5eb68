# A grey ramp on the X window, captured with xwd: from white at the left to
# black at the right, in many steps, one grey a column.
set -eu
. "$SRC/tests/common/xserver.sh" -screen 0 1024x768x24
# The helper shows the ramp until its input ends: when this script ends.
exec {keep}> >(exec "$BIN/tests/plotext_gray_xw" >out.txt)
pid=$!
trap 'kill "$pid" 2>/dev/null || true; xserver_stop' EXIT
for _ in $(seq 1200); do grep -q ready out.txt && break; sleep 0.1; done
grep -q ready out.txt
# The window server may still be drawing: capture until the ramp shows, within a bound.
shot() {
  xwd -root -silent >shot.xwd
  xwdtopnm shot.xwd 2>/dev/null | ppmtopgm | pnmtopnm -plain >shot.pgm
}
ramp() {
  /usr/bin/python3 - <<'PY'
vals = open("shot.pgm").read().split()
w, h, maxv = int(vals[1]), int(vals[2]), int(vals[3])
px = list(map(int, vals[4:]))
rows = [px[r * w:(r + 1) * w] for r in range(h)]
# The ramp: the run of a row in which the grey never rises that holds the most greys.
best = (0, 0, 0, 0)
for r, row in enumerate(rows):
    start = 0
    for x in range(1, w + 1):
        if x == w or row[x] > row[x - 1]:
            n = len(set(row[start:x]))
            if n > best[0]:
                best = (n, x - start, r, start)
            start = x
_, run, r, x0 = best
seg = rows[r][x0:x0 + run]
greys = len(set(seg))
print("ramp", run, "pixels on row", r, "from", seg[0], "to", seg[-1], "in", greys, "greys")
assert run > 200, run
assert seg[0] > 0.8 * maxv and seg[-1] < 0.2 * maxv, (seg[0], seg[-1])
assert greys >= 60, greys
PY
}
for _ in $(seq 100); do
  shot
  ramp >/dev/null 2>&1 && break
  sleep 0.1
done
ramp
