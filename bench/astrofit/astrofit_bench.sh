#!/usr/bin/env bash
# astrofit on a full-size reduced CCD file in mosaic mode: its own work (all but
# the source extractor) as a ratio to the extractor's run time on the same frame,
# over star density. The extractor is timed on its own in the calibration's
# folder; astrofit is timed with a stand-in "sex" first on PATH that copies the
# list the extractor wrote. The two alternate, RUNS times each, and each time is
# the median of its runs, so a passing load on the machine moves neither much;
# the ratio of processor times beside it shows what a lasting load leaves.
# usage: astrofit_bench.sh BIN WORKDIR [CATALOG_DIR [RA_HOURS DEC_DEG]]
# Without CATALOG_DIR it makes skies of about 150 (a sparse field), 4000, 7000,
# 13000 and 24000 stars per CCD in WORKDIR; with it, the frame is made from that catalogue's stars at
# RA_HOURS DEC_DEG (default 5.5 30), which is only read.
set -u
bin=$1 work=$2 cat=${3:-} ra=${4:-5.5} dec=${5:-30}
runs=${RUNS:-9}
real_sex=$(command -v sex) || { echo "bench: no sex on PATH"; exit 1; }
[ -z "$cat" ] || [ -d "$cat" ] || { echo "bench: $cat is not a folder"; exit 1; }
[ -z "$cat" ] || cat=$(cd "$cat" && pwd)
bin=$(cd "$bin" && pwd) || exit 1  # the runs are made from inside WORKDIR

rm -rf "$work" && mkdir -p "$work/wrap" && cd "$work" || exit 1
work=$PWD  # a relative WORKDIR on PATH would be looked up from inside it: the real extractor
ln -s "$bin/astrofit_listcopy" wrap/sex
[ "$(PATH="$work/wrap:$PATH" command -v sex)" = "$work/wrap/sex" ] ||
  { echo "bench: the stand-in is not the sex first on PATH"; exit 1; }
frame=e5534.0045_2.fit

# Median of column 1 (wall time) or of columns 2 + 3 (processor time) of a file
# of "real user sys" lines.
median() {
  awk -v c="$2" '{print c == 1 ? $1 : $2 + $3}' "$1" | sort -g |
    awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
# A run's wall and processor times (its children's included), as "real user sys".
TIMEFORMAT='%R %U %S'

# The frame as it was made: astrofit rewrites only the header, in place, so the
# header is put back (copying the whole frame before each run would leave the
# disk busy with it during the run).
restore() { dd if=fresh.head of=$frame conv=notrunc status=none; }

printf 'astrofit on a full CCD frame, median of %d runs per sky (wall time; processor\n' "$runs"
printf 'time, which a loaded machine moves less, beside it):\n'
printf '%10s %8s %8s %10s %10s %8s %10s\n' 'per sq deg' 'on CCD' 'window' 'extractor' 'own work' \
  'ratio' 'cpu ratio'
# One sky: frame, a run with the real extractor (the config copies and its
# list), then the timed runs, one line of the table.
measure() {  # catalogue folder, label
  local catdir=$1 label=$2 i
  rm -f $frame*
  "$bin/synthsky" reduced --catalog "$catdir" --out $frame --ra "$ra" --dec "$dec" \
    --err-ra 10 --err-dec -20 --ccd 2 --seed 1 >/dev/null || exit 1
  head -c 8640 $frame >fresh.head
  "$bin/astrofit_catdir" "$catdir" ${frame%.fit} % >run.log 2>run.err
  grep -q 're_write fits head' run.log || { echo "bench: astrofit did not calibrate ($label)"; tail run.log run.err; exit 1; }
  cp test.cat extractor.cat
  restore
  rm -f sex.times own.times
  for i in $(seq "$runs"); do
    { time "$real_sex" $frame >/dev/null 2>&1; } 2>>sex.times
    tail -1 sex.times | grep -q '^[0-9.]* [0-9.]* [0-9.]*$' || { echo "bench: the extractor failed ($label)"; exit 1; }
    restore
    { time PATH="$work/wrap:$PATH" "$bin/astrofit_catdir" "$catdir" ${frame%.fit} % >own.log 2>&1; } 2>>own.times
    restore
    cmp -s run.log own.log || { echo "bench: astrofit printed otherwise with the stand-in ($label)"; exit 1; }
  done
  local sext own oncd window
  sext=$(median sex.times 1)
  own=$(median own.times 1)
  oncd=$(sed -n 's/^ccd2_stars = //p' $frame.truth)
  window=$(grep 'starmap_star:' run.log | tail -1 | sed 's/.*starmap_star://')
  printf '%10s %8s %8s %9.3fs %9.3fs %8.3f %10.3f\n' "$label" "$oncd" "$window" "$sext" "$own" \
    "$(echo "$own / $sext" | bc -l)" "$(echo "$(median own.times 2) / $(median sex.times 2)" | bc -l)"
}

if [ -n "$cat" ]; then
  measure "$cat" given
else
  for d in 560 15000 26000 49000 90000; do
    mkdir -p "sky$d"
    "$bin/synthsky" sky --dir "sky$d" --field "$ra,$dec,0.8" --density $d --seed 1 >/dev/null || exit 1
    measure "$PWD/sky$d" $d
    rm -rf "sky$d"
  done
fi
