# The match plot: mosaic mode with the display forced opens the X-window device
# once per match and closes it again (the device's own prompt each time); astrofit0's
# plot (its markers graded by brightness) the same way.
set -eu
cp "$FIXDIR/reduced/e5534.0045_2.fit" .
cp e5534.0045_2.fit e5534.0046_2.fit
. "$SRC/tests/common/xserver.sh"
timeout 300 "$BIN/astrofit" e5534.0045_2 % 0 0 1 </dev/null >out.txt 2>err.txt
xdotool search --name PGPLOT >windows.txt || true
grep -v starmap_star out.txt
grep -q ' re_write fits head !' out.txt
test -s windows.txt
matches=$(grep -c 'ccd_star:' out.txt)
prompts=$(grep -o 'Type <RETURN> for next page:' out.txt | wc -l)
test "$matches" -eq "$prompts"

xserver_stop
. "$SRC/tests/common/xserver.sh"
timeout 300 "$BIN/astrofit0" e5534.0046_2 % 0 0 1 </dev/null >out0.txt 2>err0.txt
xdotool search --name PGPLOT >windows0.txt || true
grep -q ' re_write fits head !' out0.txt
test -s windows0.txt
test "$(grep -c 'ccd_star:' out0.txt)" -eq "$(grep -o 'Type <RETURN> for next page:' out0.txt | wc -l)"
