#!/usr/bin/env bash
# ccdsplit on the shared full raw frame, then ovred on its four CCD files: stdout byte for byte,
# every pixel against an independent placement and reduction, the card layouts, the sky level.
set -u
. "$SRC/tests/reduce/common.sh"

ccdsplit d5534.0045.fits >split.out
# Card 25 of every extension (columns 1 to 78), and one line per CCD file.
$py - "$raw" >split.want <<'PY'
import sys
raw = open(sys.argv[1], "rb")
head = raw.read(108 * 80)
kh = 108 if any(head[i * 80:i * 80 + 8] == b"END     " for i in range(108)) else 144
ext = 72 * 80 + 2048 * 2036 * 2 + 1024
for k in range(1, 5):
    for m in range(1, 5):
        raw.seek(kh * 80 + (4 * (k - 1) + m - 1) * ext + 24 * 80)
        sys.stdout.write(raw.read(78).decode("ascii") + "\n")
    sys.stdout.write("d5534.0045_%d.fit produced!\n" % k)
PY
cmp -s split.want split.out || { fail "ccdsplit output"; diff split.want split.out; }

for k in 1 2 3 4; do
  $py "$here/verify.py" split d5534.0045.fits d5534.0045_$k.fit $k || fail "CCD file $k"
done

for k in 1 2 3 4; do
  ovred d5534.0045_$k.fit >red$k.out
  head -1 red$k.out | grep -qE "^4 block's skyadu: ( {3,8}[0-9]{1,6}\.[0-9]{2}){4}$" ||
    fail "ovred $k: block line: $(head -1 red$k.out)"
  [ "$(head -1 red$k.out | wc -c)" -eq 58 ] || fail "ovred $k: block line width"
  [ "$(tail -n +2 red$k.out)" = "e5534.0045_$k.fit  produced !" ] || fail "ovred $k: $(cat red$k.out)"
  $py "$here/verify.py" reduce d5534.0045_$k.fit e5534.0045_$k.fit || fail "reduced file $k"
  # SKYADU: " %20.2f " from column 10, "/" in column 32, the true sky 1000 within 3 ADU.
  c33=$(card e5534.0045_$k.fit 33)
  [[ "$c33" =~ ^SKYADU\ \ =\ [\ 0-9]{16}[0-9]\.[0-9]{2}\ /\ {48}$ ]] || fail "SKYADU card '$c33'"
  sky=$(echo "$c33" | cut -c13-30)
  awk -v s="$sky" 'BEGIN { exit !(s > 997 && s < 1003) }' || fail "SKYADU $sky of CCD $k"
  mean=$(head -1 red$k.out | awk '{ s = ($4 + $5 + $6 + $7) / 4; printf "%.1f", s }')
  awk -v s="$sky" -v m="$mean" 'BEGIN { d = s - m; exit !(d > -0.06 && d < 0.06) }' ||
    fail "SKYADU $sky is not the mean of the blocks ($mean)"
  [ "$(card e5534.0045_$k.fit 8 | cut -c30)" = "$k" ] || fail "card 8 of CCD $k"
  [ "$(card e5534.0045_$k.fit 72)" = "END$(printf '%77s' '')" ] || fail "card 72 of CCD $k"
done

# Cards 1 to 5 and 30 to 33 byte for byte (CCD 2, night 5534: the early tables).
want="SIMPLE  =                    T /
BITPIX  =                  -32 /
NAXIS   =                    2 /
NAXIS1  =                 4096 /
NAXIS2  =                 4032 /"
got=$(head -c 400 e5534.0045_2.fit | fold -w 80 | sed 's/ *$//')
[ "$got" = "$want" ] || { fail "cards 1-5"; echo "$got"; }
[ "$(card e5534.0045_2.fit 31)" = "$(printf '%-80s' 'RDNOCAL =   9.2  9.6  9.0  9.2 / IDL results')" ] || fail "card 31"
[ "$(card e5534.0045_2.fit 32)" = "$(printf '%-80s' 'GAINCAL =  2.26 2.17 2.24 2.20 / IDL results')" ] || fail "card 32"
[ "$(card e5534.0045_2.fit 30)" = "$(printf '%80s' '')" ] || fail "card 30"

# The generator's own reduced file of CCD 2 carries the same header but for the file name card
# (its own name) and the sky level (the true one).
diff <(head -c 5760 e5534.0045_2.fit | fold -w 80 | sed '22d;33d') \
     <(head -c 5760 "$FIXDIR/reduced/e5534.0045_2.fit" | fold -w 80 | sed '22d;33d') \
  || fail "header against the generator's"

# A second run replaces the reduced file with the same bytes.
cp e5534.0045_3.fit first.fit
ovred d5534.0045_3.fit | tail -1 | grep -qx 'e5534.0045_3.fit  produced !' || fail "second run"
cmp -s first.fit e5534.0045_3.fit || fail "second run differs"
ls -a | grep -q '^\..*\.tmp\.' && fail "temporary file left"

[ "$fails" -eq 0 ] || { echo "$fails failure(s)"; exit 1; }
echo "split and reduce: pass"
