# Bad command lines and inputs: a message, a failing status, and no output under its final name.
set -u
fail=0
expect_fail() {  # expected status, then the command
  local want=$1; shift
  "$@" >out.txt 2>err.txt
  local got=$?
  if [ "$got" != "$want" ] || [ ! -s err.txt ]; then
    echo "FAIL (status $got, wanted $want): $*"; cat err.txt; fail=1
  fi
}
mkdir cat
expect_fail 2 "$BIN/synthsky"
expect_fail 2 "$BIN/synthsky" sky --dir cat
expect_fail 1 "$BIN/synthsky" sky --dir missing --field 5.5,30
expect_fail 1 "$BIN/synthsky" sky --dir cat --field 25,30
expect_fail 1 "$BIN/synthsky" sky --dir cat --field 5.5,30,1,2
expect_fail 1 "$BIN/synthsky" sky --dir cat --field 5.5,30,1,2500,0
expect_fail 1 "$BIN/synthsky" sky --dir cat --field 5.5,30 --seed -1
expect_fail 1 "$BIN/synthsky" raw --catalog cat --out f.fits --ra 5.5 --dec 30 --variant odd
expect_fail 1 "$BIN/synthsky" raw --catalog cat --out f.fits --ra 5.5 --dec 30 --cards 100
expect_fail 1 "$BIN/synthsky" raw --catalog cat --out f.fits --ra 5.5 --dec -89.95
expect_fail 1 "$BIN/synthsky" raw --catalog cat --out f.fits --ra 5.5 --dec 30 --date 2010-13-01T00:00:00
expect_fail 1 "$BIN/synthsky" ccd --catalog cat --out f.fit --ra 5.5 --dec 30 --ccd 5
expect_fail 2 "$BIN/synthsky" reduced --catalog cat --out f.fit --ra 5.5 --dec 30
# A catalogue that synthsky did not make is never overwritten.
mkdir real && echo keep > real/u001
expect_fail 1 "$BIN/synthsky" sky --dir real --field 5.5,30
grep -qx keep real/u001 || { echo "FAIL: real catalogue overwritten"; fail=1; }
# No catalogue yet: the zone files are missing.
expect_fail 1 "$BIN/synthsky" reduced --catalog cat --out f.fit --ra 5.5 --dec 30 --ccd 1
# An output folder that does not exist.
"$BIN/synthsky" sky --dir cat --field 5.5,30,0.3 >/dev/null || fail=1
expect_fail 1 "$BIN/synthsky" reduced --catalog cat --out nodir/f.fit --ra 5.5 --dec 30 --ccd 1
ls f.fit* nodir 2>/dev/null && { echo "FAIL: output left behind"; fail=1; }
# The truncated variant really is short, and says so in its truth file.
"$BIN/synthsky" reduced --catalog cat --out e5534.0001_1.fit --ra 5.5 --dec 30 --ccd 1 --variant truncated >/dev/null || fail=1
test "$(stat -c %s e5534.0001_1.fit)" = $((5760 + 4032 * 4096 * 2)) || { echo "FAIL: truncated size"; fail=1; }
grep -qx "bytes = $((5760 + 4032 * 4096 * 2))" e5534.0001_1.fit.truth || { echo "FAIL: truncated truth"; fail=1; }
# Same seed, same bytes.
mkdir a b
"$BIN/synthsky" reduced --catalog cat --out a/e.fit --ra 5.5 --dec 30 --ccd 1 --variant olddate >/dev/null || fail=1
"$BIN/synthsky" reduced --catalog cat --out b/e.fit --ra 5.5 --dec 30 --ccd 1 --variant olddate >/dev/null || fail=1
cmp -s a/e.fit b/e.fit || { echo "FAIL: not deterministic"; fail=1; }
head -c 5760 a/e.fit | grep -q "DATE-OBS= '03/12/10'" || { echo "FAIL: olddate"; fail=1; }
exit $fail
