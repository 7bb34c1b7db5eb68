#!/usr/bin/env bash
# The main job on the embedded default: a synthetic sky and a raw mosaic frame with a known
# pointing error, split, reduced and calibrated by pointcal, which reports the error back.
# Builds only the programs the job runs, a line for every target done; scripts/test.sh builds
# everything with the tests.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here" || exit 1
jobs=$(nproc 2>/dev/null || echo 2)
programs=(synthsky ccdsplit ovred astrofit pointcal)
step() { printf '== demo: %s\n' "$*"; }
. scripts/steps.sh

step "setting up the machine (Debian packages; quick once done)"
bash scripts/setup.sh || exit 1
step "configuring the build in build/ (log: build-configure.log)"
cmake -S . -B build -G "$(generator build)" -DCMAKE_BUILD_TYPE=RelWithDebInfo >build-configure.log 2>&1 \
  || { cat build-configure.log; echo "demo: configure failed"; exit 1; }
step "building ${#programs[@]} programs: ${programs[*]} ($jobs jobs; log: build.log)"
timed "the build" build_shown build.log build -j "$jobs" --target "${programs[@]}" \
  || { tail -60 build.log; echo "demo: build failed"; exit 1; }
exec bash scripts/demo-run.sh "$here/build"
