# The catalogue window across 0 h over a catalogue written by the generator,
# checked against the zone files read independently here.
set -e
mkdir cat
"$BIN/synthsky" sky --dir cat --field 0.02,20,0.6 >/dev/null
echo "win 0.005 20.1 33 2000 cat" | "$BIN/tests/astro_driver" > out.txt
/usr/bin/python3 - <<'PY'
import struct, sys
lines = open("out.txt").read().split("\n")
w = [l.split() for l in lines if l.startswith("W ")][0]
dn_a, up_a, dn_d, up_d = map(float, w[1:])
got = [l.split() for l in lines if l.startswith("S ")]
assert dn_a > 23.9 and up_a < 0.1, (dn_a, up_a)
want = {}
for z in range(int(1 + 2 * (90 + dn_d)), int(0.9999 + 2 * (90 + up_d)) + 1):
    data = open("cat/u%03d" % z, "rb").read()
    for k in range(len(data) // 14):
        ra, spd, mag, pmr, pmd = struct.unpack_from("<iihhh", data, 14 * k)
        h, d = ra / 3600000 / 15, (spd - 90 * 3600000) / 3600000
        if (h >= dn_a or h <= up_a) and dn_d <= d <= up_d:
            want[z * 1000000 + k + 1] = (h, d, mag)
unos = [int(g[1]) for g in got]
if len(unos) != len(set(unos)) or set(unos) != set(want):
    sys.exit("window: %d stars read, %d distinct, %d expected" % (len(unos), len(set(unos)), len(want)))
for g in got:
    h, d, mag = want[int(g[1])]
    if abs(float(g[2]) - h) > 1e-9 or abs(float(g[3]) - d) > 1e-9 or int(g[4]) != mag:
        sys.exit("star %s differs" % g[1])
mags = [abs(int(g[4])) for g in got]
if mags != sorted(mags):
    sys.exit("not brightest first")
west = sum(1 for g in got if float(g[2]) > 12)
print("%d stars, %d of them before 0 h" % (len(got), west))
if west == 0 or west == len(got):
    sys.exit("the window does not straddle 0 h")
PY
