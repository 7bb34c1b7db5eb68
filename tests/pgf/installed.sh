# The installed second library half: libpgf.a with the page-advance object beside it.
set -eu
cmake --install "$BIN/.." --prefix "$PWD/inst" > install.log
nm inst/lib/libpgf.a | grep -q ' T swap2_$'
nm inst/lib/pgpage1.o | grep -q ' T pgpage1_$'
