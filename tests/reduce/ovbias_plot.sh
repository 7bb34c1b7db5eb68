#!/usr/bin/env bash
# The overscan plot: any third argument opens the X window, prints the grading sums, and the run
# goes on to write the reduced file.
set -eu
PATH="$BIN:$PATH"
synthsky bias --out ebias.fit >/dev/null
synthsky overscan --out d5534_0045_4.fit --ccd 4 --marks 1234 >/dev/null
. "$SRC/tests/common/xserver.sh"
timeout 120 ovbias d5534_0045_4.fit ebias.fit plot </dev/null >out.txt 2>err.txt
xdotool search --name PGPLOT >windows.txt || true
cat out.txt err.txt
test -s windows.txt
head -1 out.txt | grep -qE '^ 0_0  [0-9]+_0  [0-9]+_[0-9]+  [0-9]+_[0-9]+ .*1234'
# (the plotting library's page prompt has an output buffer of its own: its place in a file varies)
grep -qx '  e5534_0045_4.fit  produced !' out.txt
test -s e5534_0045_4.fit
