#!/usr/bin/env bash
# Sets up the machine (once), builds, and runs every test: the full build's unit and program
# tests, then the installed suite with the build tree moved away, then the unit and program tests
# again in an AddressSanitizer/UndefinedBehaviorSanitizer build, where any sanitizer report of any
# program, even one a test expected to fail, fails the run.
# Between the two, the README's main job (scripts/demo.sh) must print the pointing error it was given.
# Exits non-zero when any step or test fails, or when no test ran; the last line, on every
# ending, counts the tests of both runs, the skipped ones (a test that could not run its check)
# apart: "test: N passed, N failed, N skipped" (scripts/test-summary.sh).
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here" || exit 1
jobs=$(nproc 2>/dev/null || echo 2)

# The ctest logs of this run, counted by the closing line, which every ending prints.
logs=()
fail() {
  echo "test: FAILED: $*"
  bash "$here/scripts/test-summary.sh" --step-failed "${logs[@]}"
  exit 1
}
# A ctest log whose closing line counts at least one test. ("No tests were found" exits 0.)
ran() { grep -qE '^[0-9]+% tests passed, [0-9]+ tests failed out of [1-9]' "$1"; }

bash scripts/setup.sh || fail "set-up (scripts/setup.sh)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >build-configure.log 2>&1 \
  || { cat build-configure.log; fail "configure"; }
cmake --build build -j "$jobs" >build.log 2>&1 || { tail -60 build.log; fail "build"; }

cd build || exit 1
ctest --output-on-failure -j "$jobs" --timeout 900 2>&1 | tee ctest.log
status=${PIPESTATUS[0]}
cd "$here" || exit 1
logs+=("$here/build/ctest.log")
ran build/ctest.log || fail "no test ran"
[ "$status" -eq 0 ] || fail "tests of the full build"
# The installed suite, with the build tree moved out of the way (put back afterwards).
bash tests/install/installed.sh build || fail "the installed suite"
# The main job as the README shows it, and the error line pointcal prints.
bash scripts/demo.sh >demo.log 2>&1
status=$?
tail -8 demo.log
[ "$status" -eq 0 ] || fail "the demo (scripts/demo.sh) ended with status $status"
grep -qxF '           10.00( 150.0) -20.0' demo.log || fail "the demo did not print the pointing error 10.00( 150.0) -20.0"

cmake -S . -B build-asan -DSANITIZE=ON -DBUILD_BENCH=OFF -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=Debug >build-asan-configure.log 2>&1 \
  || { cat build-asan-configure.log; fail "configure (sanitizers)"; }
cmake --build build-asan -j "$jobs" >build-asan.log 2>&1 || { tail -60 build-asan.log; fail "build (sanitizers)"; }
cd build-asan || exit 1
# Reports go to files, so that a program whose failure a test expects cannot hide one.
rm -rf sanitizer && mkdir sanitizer || exit 1
ASAN_OPTIONS=detect_leaks=1:log_path=$PWD/sanitizer/asan \
  UBSAN_OPTIONS=print_stacktrace=1:log_path=$PWD/sanitizer/ubsan \
  ctest --output-on-failure -j "$jobs" --timeout 900 2>&1 | tee ctest.log
status=${PIPESTATUS[0]}
cd "$here" || exit 1
logs+=("$here/build-asan/ctest.log")
if [ -n "$(ls -A build-asan/sanitizer)" ]; then
  cat build-asan/sanitizer/*
  fail "sanitizer reports in the sanitizer build"
fi
ran build-asan/ctest.log || fail "no test ran in the sanitizer build"
[ "$status" -eq 0 ] || fail "tests of the sanitizer build"
# One closing line over both runs.
bash scripts/test-summary.sh "${logs[@]}"
