# Shared by the frame fix table tests (sourced): the bias frame, generated CCD files with flat
# overscan strips at 390, 430, 470 and 510 ADU for gates 1 to 4, so that the profile each gate
# had subtracted (recovered as CCD value - bias - reduced value) shows the fix directly.
. "$SRC/tests/reduce/common.sh"
synthsky bias --out ebias.fit >/dev/null
# base K: a generated CCD file of CCD K (shape marks as given, flat by default) once
base() {
  local f=base$1${2:-}.fit
  [ -e $f ] || synthsky overscan --out $f --ccd $1 ${2:+--marks $2} >/dev/null
  echo $f
}

# reduce NAME BASE: the base file under the key's name, reduced; its profiles in NAME.prof, one
# row for each of the 4096 CCD-file rows
reduce() {
  cp $2 $1
  ends 0 ovbias $1 ebias.fit >$1.out
  grep -q "  e${1:1}  produced !" $1.out || fail "$1: $(cat $1.out)"
  $py "$here/ovbias_check.py" profile $1 ebias.fit e${1:1} >$1.prof || fail "$1: no profile"
}
# prof_check NAME AWK-ARGS...: an awk check of NAME.prof, which prints its first differences
# (a row it needs that is not there is one) and ends 1: any line or status is a failure
prof_check() {
  local out s=0
  out=$(awk "${@:2}" $1.prof) || s=$?
  [ "$s" -eq 0 ] && [ -z "$out" ] || fail "$1 profiles: ${out:-awk status $s}"
}
# gates NAME G1 G2 G3 G4: every row of each gate's recovered profile holds the value (or "raw":
# the per-row overscan medians of its strip, which lie 3 ADU higher in every seventh row)
gates() {
  prof_check $1 -v g1=$2 -v g2=$3 -v g3=$4 -v g4=$5 '
    function check(g, want, got, raw) {
      if (want == "raw") want = raw
      if (got - want > 0.01 || want - got > 0.01) { if (bad++ < 3) printf "gate %d row %d: %s, not %s\n", g, $1, got, want }
    }
    { lo = $1 < 2048; check(lo ? 1 : 3, lo ? g1 : g3, $2, $4); check(lo ? 2 : 4, lo ? g2 : g4, $3, $5) }
    END { if (NR != 4096) printf "%d rows, not 4096\n", NR; exit bad > 0 || NR != 4096 }'
}
line() { [ "$(head -1 $1.out | cut -c5- | sed 's/ block.s skyadu.*//')" = "$2" ] || fail "$1: line '$(head -1 $1.out)'"; }
