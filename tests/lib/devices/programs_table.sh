# Every plotting program of the tree carries the system's device table: its
# drivers are exactly the twelve codes' (the archive's own table would bring
# in the library's other drivers and lose the system's four).
set -eu
want="gidriv_ hpdriv_ lhdriv_ nudriv_ psdriv_ qgdriv_ qpdriv_ xwdriv_"
n=0
for prog in astrofit astrofit0 ovbias starmap starmaptav nuvmap; do
  [ -x "$BIN/$prog" ] || continue
  have=$(nm "$BIN/$prog" | awk '$2 == "T" && $3 ~ /^[a-z]+driv_$/ { print $3 }' | sort | tr '\n' ' ')
  [ "$have" = "$want " ] || { echo "$prog: drivers $have"; exit 1; }
  n=$((n + 1))
done
test "$n" -ge 1
