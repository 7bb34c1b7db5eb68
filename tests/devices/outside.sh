# An outside Fortran program linked with the installed-style static library of
# the devices writes the system's HP page and QGIF picture.
set -eu
"$BIN/tests/devices_outside" x.hp/HP | grep -qx done
head -c 17 x.hp | cmp -s - <(printf '  \033E\033*p+1Y\033*t300R')
tail -c 5 x.hp | cmp -s - <(printf '\033&l0H')
"$BIN/tests/devices_outside" /QGIF | grep -q '^2048\*2048  pgplot.gif$'
giftopnm pgplot.gif | pnmfile | grep -q '2048 by 2048'
