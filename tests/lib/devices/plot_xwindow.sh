# The X-window device starts its window server under a virtual display, draws and closes.
set -eu
. "$SRC/tests/common/xserver.sh"
out=$(timeout 120 "$BIN/tests/plotlink" /xw </dev/null)
echo "$out"
echo "$out" | grep -q '^device type XWINDOW'
