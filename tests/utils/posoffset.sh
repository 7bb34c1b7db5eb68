#!/usr/bin/env bash
# posoffset: known offsets, the sign of a zero-degree declination, across 0 h, over the pole,
# decimal hours and degrees, the usage and over-long arguments (values that are refused:
# tests/lib/mosaic/numbers.sh).
set -u
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# args ... | expected right ascension and declination texts
while IFS='|' read -r args want; do
  read -ra a <<<"$args"
  got=$("$BIN/posoffset" "${a[@]}" | od -c)
  exp=$(printf '\n\t===> %s\n\n' "$want" | od -c)
  [ "$got" = "$exp" ] || fail "posoffset $args: $("$BIN/posoffset" "${a[@]}")"
done <<'CASES'
1:00 1:00 -20 30| 01:00:01.33  00:59:30.0
05:30:10.00 +29:59:40.0 150.0 -20.0| 05:30:00.00  30:00:00.0
-00:30:00 -00:30:00 0 10| 23:30:00.00 -00:30:10.0
0:00:00 0:00:00 15 0| 23:59:59.00  00:00:00.0
23:59:59 10 -30 0| 00:00:01.00  10:00:00.0
06:00:00 89:59:50 0 -20| 18:00:00.00  89:59:50.0
18:00:00 -89:59:55 0 10| 06:00:00.00 -89:59:55.0
1.5 -0.5 0 0| 01:30:00.00 -00:30:00.0
47:00:00 0 -50000 0| 23:55:33.33  00:00:00.0
CASES

"$BIN/posoffset" 1:00 1:00 -20 >usage.txt; s=$?
[ "$s" -eq 0 ] || fail "usage status $s"
grep -q "Usage: posoffset displayRA displayDEC dRA dDEC" usage.txt || fail "usage: $(cat usage.txt)"

long=$(printf '1:00:00%033d' 0)  # 40 characters
"$BIN/posoffset" "$long" 1:00 0 0 >long.txt 2>long.err; s=$?
[ "$s" -ne 0 ] && [ ! -s long.txt ] && grep -q "longer than 39" long.err \
  || fail "40-character displayRA: status $s, $(cat long.txt long.err)"
# 39 characters are read whole: the last digit of the seconds stands at the end
ok=$("$BIN/posoffset" "01:30:00.$(printf '%029d' 9)" 1:00 0 0) &&
  [ "$ok" = "$(printf '\n\t===>  01:30:00.00  01:00:00.0')" ] || fail "39-character displayRA: $ok"

[ "$fails" -eq 0 ] && echo "posoffset: all cases pass"
exit $((fails > 0))
