#!/usr/bin/env bash
# ovbias on the four CCD files of the shared full frame with a generated bias frame: the usage,
# standard output byte for byte in form, every pixel of the gates against an independent
# computation (CCD value - profile - bias), the marks in card 19 and the SKYADU card.
set -u
. "$SRC/tests/reduce/common.sh"

banner='\n\t*** addfit (overscan,statsky,x-y; last -bias) ******\n\n\tUsage: ovbias in_fits bias_fit [!]\n\n\tuse 4 kind of methods to calaulate overscan\n\n\t! plot curve\n'
ovbias >o.txt
expect o.txt "$banner"
ovbias d5534.0045_2.fit >o.txt
expect o.txt "$banner"

ccdsplit d5534.0045.fits >/dev/null
synthsky bias --out ebias.fit >/dev/null
for k in 1 2 3 4; do
  ovbias d5534.0045_$k.fit ebias.fit >o$k.txt
  out=e5534.0045_$k.fit
  line=$(head -1 o$k.txt)
  [[ "$line" =~ ^([1-4]{4})\ block\'s\ skyadu:(\ {3,8}[0-9]{1,6}\.[0-9]{2}){4}$ ]] ||
    fail "CCD $k: first line '$line'"
  marks=${line:0:4}
  [ "$(tail -n +2 o$k.txt)" = "  $out  produced !" ] || fail "CCD $k: $(cat o$k.txt)"
  [ "$(stat -c %s $out)" -eq 66066048 ] || fail "CCD $k: size"
  want=$($py "$here/ovbias_check.py" full d5534.0045_$k.fit ebias.fit $out 5534) || fail "CCD $k: pixels: $want"
  [ "$(echo "$want" | head -1)" = "$marks" ] || fail "CCD $k: marks $marks, worked out $want"
  [ "$(card $out 19 | cut -c27-30)" = "$marks" ] || fail "CCD $k: card 19 '$(card $out 19)'"
  # SKYADU: the mean of the blocks of the gates not marked 4.
  sky=$(echo "$line" | awk '{ n = 0; s = 0; for (g = 1; g <= 4; g++) if (substr($1, g, 1) != "4") { s += $(g + 3); n++ }
    printf "%20.2f", s / n }')
  [ "$(card $out 33)" = "$(printf '%-80s' "SKYADU  = $sky / -bias only")" ] || fail "CCD $k: card 33 '$(card $out 33)'"
  head -c 5760 $out | tr -d '\000' | cmp -s - <(head -c 5760 $out) || fail "CCD $k: zero bytes in the header"
done

[ "$fails" -eq 0 ] || { echo "$fails failure(s)"; exit 1; }
echo "ovbias, full frame: pass"
