#!/usr/bin/env bash
# posoffset: known offsets, the sign of a zero-degree declination (none for -0), across 0 h (a time that
# rounds to 24 h reads 0 h), fields that round to 60 carried on, over the pole,
# the forms in which a position is typed as the display shows it or the camera writes it, the
# refusals of what would pass on as a wrong number, the usage and over-long arguments (values
# that are refused under any locale: tests/lib/mosaic/numbers.sh).
set -u
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# displayRA | displayDEC | dRA | dDEC | expected right ascension and declination texts
while IFS='|' read -r ra dec dra ddec want; do
  got=$("$BIN/posoffset" "$ra" "$dec" "$dra" "$ddec" 2>/dev/null | od -c)
  exp=$(printf '\n\t===> %s\n\n' "$want" | od -c)
  [ "$got" = "$exp" ] || fail "posoffset '$ra' '$dec' '$dra' '$ddec': $("$BIN/posoffset" "$ra" "$dec" "$dra" "$ddec" 2>&1)"
done <<'CASES'
1:00|1:00|-20|30| 01:00:01.33  00:59:30.0
05:30:10.00|+29:59:40.0|150.0|-20.0| 05:30:00.00  30:00:00.0
05 30 10.0|+29 59 40|150|-20| 05:30:00.00  30:00:00.0
-00:30:00|-00:30:00|0|10| 23:30:00.00 -00:30:10.0
-00 30 00| -00 30 00|0|10| 23:30:00.00 -00:30:10.0
0:00:00|0:00:00|15|0| 23:59:59.00  00:00:00.0
23:59:59|10|-30|0| 00:00:01.00  10:00:00.0
06:00:00|89:59:50|0|-20| 18:00:00.00  89:59:50.0
18:00:00|-89:59:55|0|10| 06:00:00.00 -89:59:55.0
1.5|-0.5|0|0| 01:30:00.00 -00:30:00.0
47:00:00|0|-50000|0| 23:55:33.33  00:00:00.0
1h00m|1d30m|0|0| 01:00:00.00  01:30:00.0
1/00|1/00/00|0|0| 01:00:00.00  01:00:00.0
05-30-00|-05-30-00|0|0| 05:30:00.00 -05:30:00.0
'05:30:10.00'|'+29:59:40.0'|0|0| 05:30:10.00  29:59:40.0
'-00:30:00'|'-00:30:00'|0|0| 23:30:00.00 -00:30:00.0
1:00|1:00|20arcsec|30"| 00:59:58.67  00:59:30.0
1:00|1:00|+2e1| -30 0| 00:59:58.67  01:00:30.0
23:59:59.999|0|0|0| 00:00:00.00  00:00:00.0
24:00:00|0|0|0| 00:00:00.00  00:00:00.0
0:00:00|0|0.0001|0| 00:00:00.00  00:00:00.0
5:59:59.996|0:59:59.96|0|0| 06:00:00.00  01:00:00.0
1:00|-9:59:59.96|0|0| 01:00:00.00 -10:00:00.0
-0|0|0|0| 00:00:00.00  00:00:00.0
5.5|-0|0|0| 05:30:00.00  00:00:00.0
5.5|-00:00:00|0|0| 05:30:00.00  00:00:00.0
CASES

# displayRA | displayDEC | dRA | dDEC | message: status 1, nothing on standard output
while IFS='|' read -r ra dec dra ddec msg; do
  "$BIN/posoffset" "$ra" "$dec" "$dra" "$ddec" >out.txt 2>err.txt
  s=$?
  [ "$s" -eq 1 ] && [ ! -s out.txt ] && grep -qxF -- "posoffset: $msg" err.txt ||
    fail "posoffset '$ra' '$dec' '$dra' '$ddec': status $s, $(cat out.txt err.txt)"
done <<'CASES'
1:00|1:00|0|abc|dDEC "abc" refused: no digit
1:00|1:00|x20|0|dRA "x20" refused: no number at its start
1:00|1:00|20 30|0|dRA "20 30" refused: " 30" would be dropped
5.5 30|0|0|0|displayRA "5.5 30" refused: a fraction in the hours field followed by further fields
1:00|0.5:30|0|0|displayDEC "0.5:30" refused: a fraction in the degrees field followed by further fields
5 60|0|0|0|displayRA "5 60" refused: minutes of 60 or more
5:30:60|0|0|0|displayRA "5:30:60" refused: seconds of 60 or more
5 30.5|0|0|0|displayRA "5 30.5" refused: a fraction in the minutes field
1/30|0|0|0|displayRA "1/30" refused: "/30" would be dropped
5 30 10 20|0|0|0|displayRA "5 30 10 20" refused: " 20" would be dropped
5:30:10.5.5|0|0|0|displayRA "5:30:10.5.5" refused: ".5" would be dropped
1:00|00 -30 00|0|0|displayDEC "00 -30 00" refused: a "-" that is not the leading sign
1:00|1d-30m|0|0|displayDEC "1d-30m" refused: a "-" that is not the leading sign
1:00|−00:30:00|0|0|displayDEC "???00:30:00" refused: a minus sign other than "-"
5,5|0|0|0|displayRA "5,5" refused: a comma (the decimal point is ".")
4294967301:00|0|0|0|displayRA "4294967301:00" refused: a field of too many digits
1:4294967301|0|0|0|displayRA "1:4294967301" refused: a field of too many digits
1:00|95:00|0|0|displayDEC "95:00" refused: not a value from -90 to 90 (as 5:30:00, 05 30 00, 5h30m or 5.5)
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
