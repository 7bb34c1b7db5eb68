#!/usr/bin/env bash
# The frame fix table's first two stages on generated CCD files named after its keys, against
# hand-worked profiles.
set -u
. "$SRC/tests/reduce/ovbias_fixcommon.sh"

# name | CCD | stage 2 line | profile of gates 1 to 4 (raw: the per-row medians)
while IFS='|' read -r name k want g1 g2 g3 g4; do
  reduce $name $(base $k)
  line $name "$want"
  gates $name $g1 $g2 $g3 $g4
done <<'CASES'
d5862_0174_2.fit|2| *0 2 6 |390|410|470|510
d5864_0022_1.fit|1| *0 1 0 |388|430|470|507
d5860_0099_4.fit|4| *4 4 0 |390|430|470|raw
d5860_0017_4.fit|4| *0 4 0 |390|430|470|510
d5866_0037_2.fit|2| *0 2 0  #37 |390|430|470|512
d5867_0099_4.fit|4||390|430|470|510
CASES
# 1: selector 6 in stage 1 (constant profiles), then two rules selecting gate 2 by 20 (once).
# 2: offsets on both sides. 3: CCD 4 with selector 0 takes raw medians on gate 4; 4: unless
# exempt. 5: frame-number rule of CCD 2, gate 4 raised by 2. 6: night 5867 has no stage 2.

[ "$fails" -eq 0 ] || { echo "$fails failure(s)"; exit 1; }
echo "ovbias, frame fix table, stages 1 and 2: pass"
