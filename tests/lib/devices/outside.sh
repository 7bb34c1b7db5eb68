# An outside Fortran program linked with the installed-style static library of
# the devices writes the system's HP page and QGIF picture (OUTSIDE: the program
# as linked against an install).
set -eu
outside=${OUTSIDE:-$BIN/tests/devices_outside}
"$outside" x.hp/HP | grep -qx done
head -c 17 x.hp | cmp -s - <(printf '  \033E\033*p+1Y\033*t300R')
tail -c 5 x.hp | cmp -s - <(printf '\033&l0H')
"$outside" /QGIF | grep -q '^2048\*2048  pgplot.gif$'
giftopnm pgplot.gif | pnmfile | grep -q '2048 by 2048'
