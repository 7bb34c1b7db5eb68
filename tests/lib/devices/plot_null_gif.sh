# The static plotting library draws on the null device and writes a GIF file.
set -eu
"$BIN/tests/plotlink" /null | grep -q '^device type NULL'
"$BIN/tests/plotlink" out.gif/gif | grep -q '^device type GIF'
head -c 6 out.gif | grep -q '^GIF8[79]a'
# An independent decoder reads it, and it holds both background and drawn pixels.
giftopnm out.gif | pnmtopnm -plain > out.pnm
head -c 2 out.pnm | grep -qE '^P[1-3]'
pix=$(tail -n +3 out.pnm | tr -d ' \n' | fold -w1 | sort -u | wc -l)
test "$pix" -ge 2
