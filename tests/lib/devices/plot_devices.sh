# One picture drawn through the plotting library on each of the system's
# devices and on the library's null device.
set -eu
for dev in /QGIF x.hp/HP x.lh/LHP x.ps/QPS /NULL; do
  "$BIN/tests/plotlink" "$dev" > out.txt
  type=${dev#*/}
  grep -qx "device type $type" out.txt || { cat out.txt; echo "no $type"; exit 1; }
done
# QGIF: one file, named on standard output, decoded by an independent decoder.
test -f pgplot.gif
test ! -e pgplot1.gif
giftopnm pgplot.gif > q.pnm
pnmfile q.pnm | grep -q '2048 by 2048'
test "$(ppmhist -noheader q.pnm | wc -l)" -ge 2
# HP and LHP: set-up, raster records, eject.
for f in x.hp x.lh; do
  head -c 17 "$f" | cmp -s - <(printf '  \033E\033*p+1Y\033*t300R') || { echo "$f set-up"; exit 1; }
  tail -c 5 "$f" | cmp -s - <(printf '\033&l0H') || { echo "$f eject"; exit 1; }
  test "$(grep -c -a $'\033\\*rB' "$f")" -gt 0
done
# QPS: Ghostscript paints it, with black dots on the page.
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r150 -sOutputFile=p.pgm x.ps
test "$(pgmhist -quiet p.pgm 2>/dev/null | awk '$1 < 128 { n += $2 } END { print n + 0 }')" -gt 100
# Nothing but the plot files is left behind.
test "$(ls | sort | tr '\n' ' ')" = "out.txt p.pgm pgplot.gif q.pnm x.hp x.lh x.ps "
