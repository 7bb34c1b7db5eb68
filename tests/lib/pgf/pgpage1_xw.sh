# Pages of the X window turn without a prompt and without reading the keyboard:
# standard input is a pipe that never delivers, so a prompt would wait.
set -eu
. "$SRC/tests/common/xserver.sh"
exec 3< <(exec sleep infinity)
feeder=$!
trap 'kill "$feeder" 2>/dev/null || true; xserver_stop' EXIT
out=$(timeout 120 "$BIN/tests/pgpage1_xw" pgpage1 <&3)
echo "$out"
echo "$out" | grep -qx done
if echo "$out" | grep -q 'Type <RETURN>'; then echo "FAIL: pgpage1 prompted"; exit 1; fi
# The library's own page advance does prompt and wait (the checks above can fail).
# Its prompt reaches a pipe at once (a file would hold it in the buffer).
"$BIN/tests/pgpage1_xw" library <&3 > >(exec cat >lib.txt) &
lib=$!
for _ in $(seq 1200); do grep -q 'Type <RETURN>' lib.txt && break; sleep 0.1; done
kill "$lib" 2>/dev/null || true
cat lib.txt
grep -q 'Type <RETURN>' lib.txt
if grep -qx done lib.txt; then echo "FAIL: the library's page advance did not wait"; exit 1; fi
