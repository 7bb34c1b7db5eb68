# Share of the stars brighter than 16 that the extractor finds within 0.3 pixel of their truth;
# their magnitudes follow the configuration's zero point and their width the chosen FWHM.
import sys
import numpy as np

cat = np.array([[float(v) for v in l.split()[:6]] for l in open('test.cat') if not l.startswith('#')])
stars = np.array([[float(v) for v in l.split()] for l in open(sys.argv[1])])
fwhm = float(sys.argv[2])
want = stars[(stars[:, 3] <= 16) & (stars[:, 6] == 1)]
assert len(want) > 300, len(want)
near, dmag, width = [], [], []
for s in want:
    d = np.hypot(cat[:, 1] - s[1], cat[:, 2] - s[2])
    i = d.argmin()
    near.append(d[i])
    if d[i] <= 0.3 and s[3] >= 11:  # brighter ones saturate
        dmag.append(cat[i, 0] - s[3])
        width.append(cat[i, 4])
near = np.array(near)
share = (near <= 0.3).mean()
print('%d stars brighter than 16, %.1f %% found within 0.3 px, median offset %.3f px, '
      'magnitude minus truth %.3f, FWHM %.2f px'
      % (len(want), 100 * share, np.median(near), np.median(dmag), np.median(width)))
ok = share >= 0.9 and abs(np.median(dmag)) < 0.05 and abs(np.median(width) - fwhm) < 0.2
sys.exit(0 if ok else 1)
