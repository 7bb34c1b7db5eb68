#!/usr/bin/env bash
# The frame fix table's stages 3 to 5, a stage 1 interpolation that the grading sees and the
# levelling, on generated CCD files named after its keys, against hand-worked profiles.
set -u
. "$SRC/tests/reduce/ovbias_fixcommon.sh"

# Stage 4 offset, stage 5 edits.
reduce d5889_0045_2.fit $(base 2)
gates d5889_0045_2.fit 390 430 470 508.5
reduce d5894_0196_2.fit $(base 2)
gates d5894_0196_2.fit 390 433 470 516
# Stage 3: raw medians of gate 3, then rows 2601 to 2679 on the line between rows 2600 and 2680.
reduce d5888_0083_4.fit $(base 4)
prof_check d5888_0083_4.fit '
  function say(text) { if (bad++ < 3) print "gate 3: " text }
  $1 >= 2048 && ($1 <= 2600 || $1 >= 2680) && ($2 - $4 > 0.01 || $4 - $2 > 0.01) { say($0) }
  { p[$1] = $2; raw[$1] = $4 }
  END {
    if (!(2600 in raw) || !(2680 in raw)) say("no row 2600 or 2680")
    a = raw[2600]; b = raw[2680]
    for (k = 2601; k < 2680; k++) {
      t = b - (b - a) * (2680 - k) / 80
      if (!(k in p)) say("no row " k)
      else if (p[k] - t > 0.01 || t - p[k] > 0.01) say(k " " p[k] ", not " t)
    }
    exit bad > 0
  }'
# Stage 1 interpolation over (200, 1800) on the right side: the grading of gate 2 sees the
# bridged profile (mark 1, where the plain name gets 3) and the 300-row bump at rows 1100 to
# 1399 is no longer subtracted; stage 3 gives gate 4 its raw medians.
reduce d5895_0300_2.fit $(base 2 1311)
[ "$(head -c 4 d5895_0300_2.fit.out)" = 1311 ] || fail "plain name: $(head -1 d5895_0300_2.fit.out)"
reduce d5895_0212_2.fit $(base 2 1311)
[ "$(head -c 4 d5895_0212_2.fit.out)" = 1111 ] || fail "d5895_0212_2.fit: $(head -1 d5895_0212_2.fit.out)"
gates d5895_0212_2.fit 390 430 470 raw
prof_check d5895_0300_2.fit '$1 == 1250 { seen = 1; if ($3 < 437.99 || $3 > 438.01) print "plain name: bump not followed, row 1250: " $3 }
  END { if (!seen) print "plain name: no row 1250" }'

# Stage 1 levelling: gate 1 (mark 4) lifted toward gate 2 by 0.49 of their difference, less
# 0.016 a column; the same frame under a name the table does not know is not levelled.
reduce d5824_0039_3.fit $(base 3 4111)
reduce d5824_0040_3.fit $(base 3 4111)
[ "$(head -c 4 d5824_0040_3.fit.out)" = 4111 ] || fail "levelling: marks $(head -1 d5824_0040_3.fit.out)"
grep -q 'marked 4' d5824_0040_3.fit.out && fail "levelled without a rule"
$py - <<'PY' || fail "levelling"
import re
import numpy as np
out = open("d5824_0039_3.fit.out").read()
b = [float(x) for x in re.search(r"block's skyadu:(.*)", out).group(1).split()]
diff = float(re.search(r"\nmarked 4, adjust a little\*\*\*\*\*(\S+)\n", out).group(1))
assert abs(diff - 0.49 * (b[1] - b[0])) < 0.006, (diff, b)  # levels printed to 0.01
lev = np.fromfile("e5824_0039_3.fit", ">f4", offset=5760).reshape(4032, 4096).astype(np.float64)
plain = np.fromfile("e5824_0040_3.fit", ">f4", offset=5760).reshape(4032, 4096).astype(np.float64)
d = lev - plain
ramp = np.float32(diff) - np.arange(2048, dtype=np.float32) * np.float32(0.016)
assert np.abs(d[2016:, :2048] - ramp[None, :]).max() < 1e-3
d[2016:, :2048] = 0
assert not d.any()
PY

[ "$fails" -eq 0 ] || { echo "$fails failure(s)"; exit 1; }
echo "ovbias, frame fix table, stages 3 to 5: pass"
