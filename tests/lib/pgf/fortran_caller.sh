# Runs the Fortran caller; it prints "ok" when every check held.
out=$("$BIN/tests/pgf_fortran_caller") || { echo "$out"; exit 1; }
[ "$out" = "ok" ] || { echo "$out"; exit 1; }
