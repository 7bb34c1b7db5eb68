#!/usr/bin/env bash
# The main job on the embedded default sky: a raw mosaic frame with a known pointing error,
# reduced and calibrated by pointcal, which must report that error back.
# Usage: bash scripts/demo-run.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: demo-run.sh BUILD_DIR}" && pwd) || exit 1
bin=$build/bin
cat=$build/catalog
err_ra=10      # seconds of time
err_dec=-20    # arcseconds
step() { printf '== demo: %s\n' "$*"; }

if [ -d "$cat" ] && [ -n "$(ls -A "$cat")" ] && [ ! -f "$cat/sky.truth" ]; then
  echo "demo: $cat holds files that are not a synthetic sky; not overwriting them"
  exit 1
fi
step "making the synthetic sky (catalogue) in $cat, calibration frames in $build/calib"
mkdir -p "$cat" || exit 1
"$bin/synthsky" sky --dir "$cat" --field 5.5,30 --field 0.02,20 --seed 1 || exit 1
# Calibration frames for the mosaic preview (mosaicview calib), kept quiet; real ones are never
# overwritten (the generator refuses them).
mkdir -p "$build/calib" && "$bin/synthsky" calib --dir "$build/calib" >/dev/null

work=$build/demo
step "making the raw frame d5534.0045.fits with a known pointing error in $work"
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
"$bin/synthsky" raw --catalog "$cat" --out d5534.0045.fits --ra 5.5 --dec 30 \
  --err-ra "$err_ra" --err-dec "$err_dec" --sky 1000 --fwhm 3.0 --seed 1 --calib || exit 1
echo "true pointing:           05:30:00.00 +30:00:00.0 (2000.0)"
awk -v r="$err_ra" -v d="$err_dec" 'BEGIN {
  printf "injected pointing error: %.2f s of time (%.1f arcsec of RA), %.1f arcsec of Dec\n", r, 15 * r, d
  printf "    %12.2f(%6.1f)%6.1f   <- pointcal must print this below\n", r, 15 * r, d }'
step "running pointcal d5534.0045.fits in $work"
PATH="$bin:$PATH" pointcal d5534.0045.fits
