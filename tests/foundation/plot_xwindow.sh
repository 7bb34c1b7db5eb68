# The X-window device starts its window server under a virtual display, draws and closes.
set -eu
out=$(timeout 60 xvfb-run -a "$BIN/tests/plotlink" /xw </dev/null)
echo "$out"
echo "$out" | grep -q '^device type XWINDOW'
