"""Compares focmark's mark list and focstat's output with the generator's truth table.

usage: check_focus.py FRAME.focus CCD MARKS.dat FOCSTAT.out

Tolerances (the truth is the injected image, the measurement runs on the noisy frame):
- marks: every sequence's first image is marked once and nothing else is; the mark list rounds
  the extractor's position to whole pixels, so each mark lies within 0.5 pixel plus 0.1 pixel of
  centroid noise of the true position.
- centres: focstat prints the 0-based centroid plus 0.5, so printed + 0.5 is the position in
  pixels from 1; a 19 x 19 box centroid of a star of magnitude 12 to 13.5 on a sky of 1000 ADU
  has a noise of 0.06 pixel per axis for the faintest (magnitude 13.5): within 0.25 pixel (4 sigma).
- seeing: 0.45 arcsec per pixel times the FWHM; the profile is slotted at a quarter pixel and
  the peak finder's width is the smaller of a 68 % half-width and a deconvolved fit, which run
  a few per cent narrow, and the pixel integration and noise add a few per cent: within 8 %.
- best focus: the image with the smallest measured seeing is the one with the smallest injected
  width, or, where two injected widths differ by less than 8 %, one of those two.
"""
import sys

truth_file, ccd, marks_file, out_file = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]

seqs = {}
for line in open(truth_file):
    if line.startswith("#"):
        continue
    k, j, i, x, y, w = line.split()[:6]
    if int(k) != ccd:
        continue
    seqs.setdefault(int(j), []).append((float(x), float(y), float(w)))

fails = []
marks = []
for line in open(marks_file):
    xs, ys, mag = line.split()
    assert mag.endswith("mag"), line
    marks.append((int(xs), int(ys)))
firsts = {j: s[0] for j, s in seqs.items()}
for (mx, my) in marks:
    near = [j for j, (x, y, _) in firsts.items() if abs(mx - x) <= 0.6 and abs(my - y) <= 0.6]
    if len(near) != 1:
        fails.append(f"mark {mx} {my} matches no first image")
if len(marks) != len(seqs):
    fails.append(f"{len(marks)} marks for {len(seqs)} sequences")

# focstat output: per mark an echo, a heading, then one line per image.
blocks = []
for line in open(out_file):
    if line.startswith("#"):
        if not line.startswith("# point_center"):
            blocks.append([])
        continue
    blocks[-1].append([float(v) for v in line.split()])

if len(blocks) != len(marks):
    fails.append(f"{len(blocks)} mark-list lines echoed for {len(marks)} marks")
worst_pos = worst_see = 0.0
for b in blocks:
    if not b:
        fails.append("a mark without measurements")
        continue
    x0, y0 = b[0][0] + 0.5, b[0][1] + 0.5
    js = [j for j, (x, y, _) in firsts.items() if abs(x - x0) < 2 and abs(y - y0) < 2]
    if len(js) != 1:
        fails.append(f"measured sequence at {x0} {y0} is no generated one")
        continue
    s = seqs[js[0]]
    if len(b) != len(s):
        fails.append(f"sequence {js[0]}: {len(b)} images measured of {len(s)}")
        continue
    for (cx, cy, adu, sky, see, ring), (x, y, w) in zip(b, s):
        d = max(abs(cx + 0.5 - x), abs(cy + 0.5 - y))
        r = see / (0.45 * w)
        worst_pos = max(worst_pos, d)
        worst_see = max(worst_see, abs(r - 1))
        if d > 0.25:
            fails.append(f"sequence {js[0]}: centre {cx} {cy} for {x} {y}")
        if abs(r - 1) > 0.08:
            fails.append(f"sequence {js[0]}: seeing {see} for FWHM {w} px (ratio {r:.3f})")
    best = min(range(len(b)), key=lambda i: b[i][4])
    order = sorted(range(len(s)), key=lambda i: s[i][2])
    ok = best == order[0] or (best == order[1] and s[order[1]][2] < 1.08 * s[order[0]][2])
    if not ok:
        fails.append(f"sequence {js[0]}: best focus at image {best + 1}, injected {order[0] + 1}")

print(f"sequences {len(seqs)}, marks {len(marks)}, worst centre {worst_pos:.3f} px, "
      f"worst seeing ratio {worst_see:.3f}")
for f in fails:
    print("FAIL:", f)
sys.exit(1 if fails else 0)
