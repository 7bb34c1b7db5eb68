#!/usr/bin/env bash
# The main job on the embedded default: a synthetic sky and a raw mosaic frame with a known
# pointing error, split, reduced and calibrated by pointcal, which reports the error back.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here" || exit 1
jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/setup.sh || exit 1
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >build-configure.log 2>&1 \
  || { cat build-configure.log; echo "demo: configure failed"; exit 1; }
cmake --build build -j "$jobs" >build.log 2>&1 || { tail -60 build.log; echo "demo: build failed"; exit 1; }

for p in synthsky pointcal ccdsplit ovred astrofit; do
  if [ ! -x "build/bin/$p" ]; then
    echo "demo: build/bin/$p is not built yet; the main job cannot run."
    exit 1
  fi
done
exec bash scripts/demo-run.sh "$here/build"
