#!/usr/bin/env bash
# astrofit on a full-size reduced CCD file in mosaic mode: its own time (all but
# the source extractor) beside the extractor's time in the same run. The
# extractor is timed through a wrapper named sex put first on PATH.
# usage: astrofit_bench.sh BIN CATALOG_DIR WORKDIR
set -u
bin=$1 cat=$2 work=$3
real_sex=$(command -v sex) || { echo "bench: no sex on PATH"; exit 1; }

if [ ! -e "$cat/sky.truth" ]; then
  if [ -n "$(ls -A "$cat" 2>/dev/null)" ]; then
    echo "bench: $cat holds a catalogue that is not a synthetic one; not touching it"; exit 1
  fi
  mkdir -p "$cat"
  "$bin/synthsky" sky --dir "$cat" --field 5.5,30 --field 0.02,20 --seed 1 >/dev/null || exit 1
fi
rm -rf "$work" && mkdir -p "$work/wrap" && cd "$work" || exit 1
cat >wrap/sex <<WRAP
#!/usr/bin/env bash
t0=\$(date +%s.%N)
"$real_sex" "\$@"
rc=\$?
t1=\$(date +%s.%N)
echo "\$t1 - \$t0" | bc -l >>"$work/sex.time"
exit \$rc
WRAP
chmod +x wrap/sex
"$bin/synthsky" reduced --catalog "$cat" --out e5534.0045_2.fit --ra 5.5 --dec 30 \
  --err-ra 10 --err-dec -20 --ccd 2 --seed 1 >/dev/null || exit 1
cp e5534.0045_2.fit fresh.fit

runs=3 total=0 sext=0
for i in $(seq $runs); do
  cp fresh.fit e5534.0045_2.fit
  rm -f sex.time
  t0=$(date +%s.%N)
  PATH="$work/wrap:$PATH" "$bin/astrofit" e5534.0045_2 % >run.log 2>&1
  t1=$(date +%s.%N)
  grep -q 're_write fits head' run.log || { echo "bench: astrofit did not calibrate"; cat run.log; exit 1; }
  total=$(echo "$total + $t1 - $t0" | bc -l)
  sext=$(echo "$sext + $(cat sex.time)" | bc -l)
done
own=$(echo "$total - $sext" | bc -l)
printf 'astrofit on a full CCD frame, mean of %d runs:\n' $runs
printf '  source extractor  %7.3f s   (floor)\n' "$(echo "$sext / $runs" | bc -l)"
printf '  astrofit own work %7.3f s   %.3f of the extractor\n' "$(echo "$own / $runs" | bc -l)" \
  "$(echo "$own / $sext" | bc -l)"
