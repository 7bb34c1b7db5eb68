#!/usr/bin/env bash
# ovbias on CCD files whose overscan shapes lead to each method mark: the marks printed and
# written, every pixel of the gates not marked 4 against an independent computation, the night
# number's tables and slope rule (5700, 5701, none), and a SKYADU card copied from the input.
set -u
. "$SRC/tests/reduce/common.sh"
synthsky bias --out ebias.fit >/dev/null

# name, marks the shapes lead to, night as the tables see it, read-noise text of CCD 1
run() {
  local name=$1 marks=$2 night=$3 rdno=$4 out
  out=e${name:1}
  ovbias $name ebias.fit >o.txt
  [ "$(head -c 4 o.txt)" = "$marks" ] || fail "$name: marks $(head -1 o.txt)"
  [ "$(tail -1 o.txt)" = "  $out  produced !" ] || fail "$name: $(cat o.txt)"
  want=$($py "$here/ovbias_check.py" full $name ebias.fit $out $night) || fail "$name: pixels: $want"
  [ "$(echo "$want" | head -1)" = "$marks" ] || fail "$name: worked out $want"
  [ "$(card $out 19 | cut -c27-30)" = "$marks" ] || fail "$name: card 19"
  [ "$(card $out 31 | cut -c12-44)" = "$rdno" ] || fail "$name: card 31 '$(card $out 31)'"
}
synthsky overscan --out d5700_0001_1.fit --ccd 1 --marks 1234 >/dev/null
synthsky overscan --out d5701_0001_1.fit --ccd 1 --marks 4321 --seed 2 >/dev/null
run d5700_0001_1.fit 1234 5700 ' 7.1  6.9  7.3 13.7 / IDL results'
run d5701_0001_1.fit 4321 5701 ' 6.5  7.0  7.0  7.5 / IDL results'
# No night number: the earliest nights' tables and slope rule.
mv d5700_0001_1.fit focus.0067_1.fit
run focus.0067_1.fit 1234 0 ' 7.1  6.9  7.3 13.7 / IDL results'

# A SKYADU card in the CCD file: copied, columns 10 to 44 overwritten, the rest kept.
setcard() { printf '%-80s' "$3" | dd of="$1" bs=80 seek=$(($2 - 1)) conv=notrunc status=none; }
mv focus.0067_1.fit d5534_0002_1.fit
n=$(head -c 8640 d5534_0002_1.fit | fold -w 80 | grep -n '^END ' | cut -d: -f1)
setcard d5534_0002_1.fit $((n + 1)) 'END'
old='SKYADU  =                  12.5 / old level from the camera, kept past column 44'
setcard d5534_0002_1.fit $n "$old"
ovbias d5534_0002_1.fit ebias.fit >o.txt
c33=$(card e5534_0002_1.fit 33)
[[ "$c33" =~ ^SKYADU\ \ =\ {10,16}[0-9]+\.[0-9]{2}\ /\ -bias\ only\ (.*)$ ]] || fail "card 33 '$c33'"
old=$(printf '%-80s' "$old")
[ "${c33:44}" = "${old:44}" ] || fail "card 33 tail '${c33:44}'"

[ "$fails" -eq 0 ] || { echo "$fails failure(s)"; exit 1; }
echo "ovbias, method marks: pass"
