# Pages of the X window turn without a prompt and without reading the keyboard:
# standard input is a pipe that never delivers, so a prompt would wait.
set -eu
exec 3< <(exec sleep 30 2>/dev/null)
feeder=$!
trap 'kill "$feeder" 2>/dev/null || true' EXIT
out=$(timeout 20 xvfb-run -a "$BIN/tests/pgpage1_xw" pgpage1 <&3)
echo "$out"
echo "$out" | grep -qx done
! echo "$out" | grep -q 'Type <RETURN>'
# The library's own page advance does prompt and wait (the check above can fail).
lib=$(timeout 4 xvfb-run -a "$BIN/tests/pgpage1_xw" library <&3 || true)
echo "$lib" | grep -q 'Type <RETURN>'
! echo "$lib" | grep -qx done
