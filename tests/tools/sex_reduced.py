# Share of the stars brighter than 16 that the extractor finds within 0.3 pixel of their truth.
import sys
import numpy as np

cat = np.array([[float(v) for v in l.split()[:3]] for l in open('test.cat') if not l.startswith('#')])
stars = np.array([[float(v) for v in l.split()] for l in open(sys.argv[1])])
want = stars[(stars[:, 3] <= 16) & (stars[:, 6] == 1)]
assert len(want) > 300, len(want)
near = np.array([np.hypot(cat[:, 1] - s[1], cat[:, 2] - s[2]).min() for s in want])
share = (near <= 0.3).mean()
print('%d stars brighter than 16, %.1f %% found within 0.3 px, median offset %.3f px'
      % (len(want), 100 * share, np.median(near)))
sys.exit(0 if share >= 0.9 else 1)
