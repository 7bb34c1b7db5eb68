#!/usr/bin/env bash
# pointcal end to end on one full raw frame (default mode, CCDs 2 and 3), on 2 cores, beside the
# sum of its parts run one by one on the same frame: the split, the four reductions, the source
# extractor on the two chosen CCDs and the calibration's own work (astrofit less the extractor).
# usage: pointcal_bench.sh BIN CATALOG_DIR CONFIG_DIR WORKDIR
set -u
bin=$1 cat=$2 conf=$3 work=$4
PATH="$bin:$PATH"
pin=()
command -v taskset >/dev/null && [ "$(nproc)" -ge 2 ] && pin=(taskset -c 0,1)

now() { date +%s.%N; }
timed() {  # timed VAR command...: runs the command, adds its wall time to VAR
  local t0 t1
  t0=$(now)
  "${pin[@]}" "${@:2}" >>run.log 2>&1
  t1=$(now)
  printf -v "$1" '%s' "$(echo "${!1} + $t1 - $t0" | bc -l)"
}

if [ ! -e "$cat/sky.truth" ]; then
  if [ -n "$(ls -A "$cat" 2>/dev/null)" ]; then
    echo "bench: $cat holds a catalogue that is not a synthetic one; not touching it"; exit 1
  fi
  mkdir -p "$cat"
  synthsky sky --dir "$cat" --field 5.5,30 --field 0.02,20 --seed 1 || exit 1
fi

rm -rf "$work" && mkdir -p "$work/whole" "$work/parts" || exit 1
cd "$work" || exit 1
synthsky raw --catalog "$cat" --out frame.fits --ra 5.5 --dec 30 --err-ra 10 --err-dec -20 \
  --sky 1000 --fwhm 3.0 --seed 1 >synthsky.log 2>&1 || { cat synthsky.log; exit 1; }
frame=d5534.0045.fits
ln -s ../frame.fits whole/$frame
ln -s ../frame.fits parts/$frame
cat frame.fits >/dev/null   # the first run must not pay for the page cache alone

cd whole || exit 1
wall=0
timed wall pointcal "$frame"
tail -1 run.log | grep -q '(' || { echo "bench: pointcal gave no answer"; cat run.log; exit 1; }
offsets=$(tail -1 run.log)
cd ../parts || exit 1

split=0 red=0 sexs=0 fit=0
timed split ccdsplit "$frame"
for k in 1 2 3 4; do timed red ovred "d5534.0045_$k.fit"; done
cp "$conf/default.sex" "$conf/default.param" "$conf/default.conv" .
for k in 2 3; do timed sexs sex "e5534.0045_$k.fit"; done
for k in 2 3; do timed fit astrofit "e5534.0045_$k" %; done
own=$(echo "$fit - $sexs" | bc -l)
sum=$(echo "$split + $red + $fit" | bc -l)

cores=$(nproc); [ ${#pin[@]} -gt 0 ] && cores=2
printf 'pointcal on one raw frame, %s cores; offsets printed:%s\n' "$cores" "$offsets"
printf '  %-44s %8.2f s\n' "pointcal, wall time" "$wall" \
  "split (ccdsplit)" "$split" "reduction (ovred x4)" "$red" \
  "source extractor (sex x2)" "$sexs" "calibration's own work (astrofit x2 - sex)" "$own" \
  "sum of the parts" "$sum"
printf '  %-44s %8.2f\n' "ratio wall / sum of parts" "$(echo "$wall / $sum" | bc -l)" \
  "ratio calibration's own / extractor" "$(echo "$own / $sexs" | bc -l)"
