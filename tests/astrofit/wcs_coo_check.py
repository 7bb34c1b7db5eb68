# Checks astrofit0's list of fitted stars "wcs.coo": its first line, the fixed format of every star
# line, the count (the stars of the final fit), and each star against the generator's star list.
import sys

path, starsfile, ccd, fitted = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
lines = open(path).read().split("\n")
fail = []
if lines[0] != "# 4096*4032":
    fail.append("first line %r" % lines[0])
if lines[-1] != "":
    fail.append("no line end after the last star")
body = lines[1:-1]
if len(body) != fitted:
    fail.append("%d stars listed, the final fit used %d" % (len(body), fitted))
truth = []
for l in open(starsfile):
    f = l.split()
    if f[0] == ccd and f[6] == "1":
        truth.append((float(f[1]), float(f[2]), float(f[3])))
worst = 0
dmag = []
for l in body:
    x, y, m = (float(v) for v in l.split())
    if l != "%8.3f %8.3f %5.2f" % (x, y, m):
        fail.append("line %r not in the fixed format" % l)
        continue
    d, tm = min((((x - tx) ** 2 + (y - ty) ** 2) ** 0.5, tm) for tx, ty, tm in truth)
    worst = max(worst, d)
    dmag.append(abs(m - tm))
    if d > 1.0:
        fail.append("star %r: nearest true star %.2f px away" % (l, d))
# Blends shift a few magnitudes; the extractor's magnitudes as a whole are the true ones.
dmag.sort()
median = dmag[len(dmag) // 2] if dmag else 0
if median > 0.1:
    fail.append("median magnitude difference %.3f" % median)
print("wcs.coo: %d stars, largest distance from a true star %.3f px, median magnitude difference "
      "%.3f" % (len(body), worst, median))
if fail:
    sys.exit("\n".join(fail[:20]))
