#!/usr/bin/env bash
# astrofit on a full-size reduced CCD file in mosaic mode: its own work (all but
# the source extractor) as a ratio to the extractor's run time on the same frame,
# over star density. The extractor is timed on its own in the calibration's
# folder; astrofit is timed with a stand-in "sex" first on PATH that copies the
# list the extractor wrote. The two alternate, RUNS times each, and each time is
# the median of its runs, so a passing load on the machine moves neither much.
# usage: astrofit_bench.sh BIN WORKDIR [CATALOG_DIR [RA_HOURS DEC_DEG]]
# Without CATALOG_DIR it makes skies of about 4000, 7000, 13000 and 24000 stars
# per CCD in WORKDIR; with it, the frame is made from that catalogue's stars at
# RA_HOURS DEC_DEG (default 5.5 30), which is only read.
set -u
bin=$1 work=$2 cat=${3:-} ra=${4:-5.5} dec=${5:-30}
runs=${RUNS:-9}
real_sex=$(command -v sex) || { echo "bench: no sex on PATH"; exit 1; }
[ -z "$cat" ] || [ -d "$cat" ] || { echo "bench: $cat is not a folder"; exit 1; }
[ -z "$cat" ] || cat=$(cd "$cat" && pwd)

rm -rf "$work" && mkdir -p "$work/wrap" && cd "$work" || exit 1
ln -s "$bin/astrofit_listcopy" wrap/sex
frame=e5534.0045_2.fit

# Median of the numbers on standard input.
median() { sort -g | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# The frame as it was made: astrofit rewrites only the header, in place, so the
# header is put back (copying the whole frame before each run would leave the
# disk busy with it during the run).
restore() { dd if=fresh.head of=$frame conv=notrunc status=none; }

printf 'astrofit on a full CCD frame, median of %d runs per sky:\n' "$runs"
printf '%10s %8s %8s %10s %10s %8s\n' 'per sq deg' 'on CCD' 'window' 'extractor' 'own work' 'ratio'
# One sky: frame, a run with the real extractor (the config copies and its
# list), then the timed runs, one line of the table.
measure() {  # catalogue folder, label
  local catdir=$1 label=$2 i t0 t1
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
    t0=$EPOCHREALTIME
    "$real_sex" $frame >/dev/null 2>&1 || { echo "bench: the extractor failed ($label)"; exit 1; }
    t1=$EPOCHREALTIME
    echo "$t1 - $t0" | bc -l >>sex.times
    restore
    t0=$EPOCHREALTIME
    PATH="$work/wrap:$PATH" "$bin/astrofit_catdir" "$catdir" ${frame%.fit} % >own.log 2>&1
    t1=$EPOCHREALTIME
    echo "$t1 - $t0" | bc -l >>own.times
    restore
    cmp -s run.log own.log || { echo "bench: astrofit printed otherwise with the stand-in ($label)"; exit 1; }
  done
  local sext own oncd window
  sext=$(median <sex.times)
  own=$(median <own.times)
  oncd=$(sed -n 's/^ccd2_stars = //p' $frame.truth)
  window=$(grep 'starmap_star:' run.log | tail -1 | sed 's/.*starmap_star://')
  printf '%10s %8s %8s %9.3fs %9.3fs %8.3f\n' "$label" "$oncd" "$window" "$sext" "$own" \
    "$(echo "$own / $sext" | bc -l)"
}

if [ -n "$cat" ]; then
  measure "$cat" given
else
  for d in 15000 26000 49000 90000; do
    mkdir -p "sky$d"
    "$bin/synthsky" sky --dir "sky$d" --field "$ra,$dec,0.8" --density $d --seed 1 >/dev/null || exit 1
    measure "$PWD/sky$d" $d
    rm -rf "sky$d"
  done
fi
