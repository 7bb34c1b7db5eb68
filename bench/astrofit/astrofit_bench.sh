#!/usr/bin/env bash
# astrofit on a full-size reduced CCD file in mosaic mode: its own time (all but
# the source extractor) beside the extractor's time in the same run, over star
# density. The extractor is timed through a wrapper named sex put first on PATH.
# usage: astrofit_bench.sh BIN WORKDIR [CATALOG_DIR [RA_HOURS DEC_DEG]]
# Without CATALOG_DIR it makes skies of about 4000, 7000, 13000 and 24000 stars
# per CCD in WORKDIR; with it, the frame is made from that catalogue's stars at
# RA_HOURS DEC_DEG (default 5.5 30), which is only read.
set -u
bin=$1 work=$2 cat=${3:-} ra=${4:-5.5} dec=${5:-30}
real_sex=$(command -v sex) || { echo "bench: no sex on PATH"; exit 1; }
[ -z "$cat" ] || [ -d "$cat" ] || { echo "bench: $cat is not a folder"; exit 1; }
[ -z "$cat" ] || cat=$(cd "$cat" && pwd)

rm -rf "$work" && mkdir -p "$work/wrap" && cd "$work" || exit 1
# The clock is read inside the shell (no process started around the timing).
cat >wrap/sex <<WRAP
#!/usr/bin/env bash
t0=\$EPOCHREALTIME
"$real_sex" "\$@"
rc=\$?
t1=\$EPOCHREALTIME
echo "\$t1 - \$t0" >>"$work/sex.time"
exit \$rc
WRAP
chmod +x wrap/sex

runs=3
printf 'astrofit on a full CCD frame, mean of %d runs per sky:\n' $runs
printf '%10s %8s %8s %10s %10s %8s\n' 'per sq deg' 'on CCD' 'window' 'extractor' 'own work' 'ratio'
# One sky: frame, three timed runs, one line of the table.
measure() {  # catalogue folder, label
  local catdir=$1 label=$2 total=0 sext=0
  rm -f e5534.0045_2.fit*
  "$bin/synthsky" reduced --catalog "$catdir" --out e5534.0045_2.fit --ra "$ra" --dec "$dec" \
    --err-ra 10 --err-dec -20 --ccd 2 --seed 1 >/dev/null || exit 1
  cp e5534.0045_2.fit fresh.fit
  for i in $(seq $runs); do
    cp fresh.fit e5534.0045_2.fit
    rm -f sex.time
    t0=$EPOCHREALTIME
    PATH="$work/wrap:$PATH" "$bin/astrofit_catdir" "$catdir" e5534.0045_2 % >run.log 2>&1
    t1=$EPOCHREALTIME
    grep -q 're_write fits head' run.log || { echo "bench: astrofit did not calibrate ($label)"; tail run.log; exit 1; }
    total=$(echo "$total + $t1 - $t0" | bc -l)
    sext=$(echo "$sext + $(cat sex.time)" | bc -l)
  done
  local own oncd window
  own=$(echo "$total - $sext" | bc -l)
  oncd=$(sed -n 's/^ccd2_stars = //p' e5534.0045_2.fit.truth)
  window=$(grep 'starmap_star:' run.log | tail -1 | sed 's/.*starmap_star://')
  printf '%10s %8s %8s %9.3fs %9.3fs %8.3f\n' "$label" "$oncd" "$window" \
    "$(echo "$sext / $runs" | bc -l)" "$(echo "$own / $runs" | bc -l)" "$(echo "$own / $sext" | bc -l)"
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
