# A build whose outline font is not there stops when it is configured, with a
# message that names the font and the package, not at make's "No rule".
set -eu
set +e
cmake -S "$SRC" -B b -DBUILD_BENCH=OFF -DHAN_OUTLINE_FONT="$PWD/none.ttc" >out.txt 2>&1
rc=$?
set -e
test $rc -ne 0
grep -q "none.ttc does not exist: install fonts-wqy-zenhei" out.txt
