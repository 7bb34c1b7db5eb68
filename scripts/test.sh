#!/usr/bin/env bash
# Sets up the machine (once), builds, and runs every test: the full build's unit and program
# tests, then the installed suite with the build tree moved away, then the unit and program tests
# again in an AddressSanitizer/UndefinedBehaviorSanitizer build (on the full build's catalogue and
# frames, which the generator's fixture tests made there; without the program tests labelled
# "once", see tests/CMakeLists.txt), where any sanitizer report of any program, even one a test
# expected to fail, fails the run.
# Last, the README's main job (scripts/demo.sh) must print the pointing error it was given (it
# replaces the catalogue the tests used with its own, so it runs after both).
# While a step runs it shows its progress (a line for every target built, a line for every test
# done); after it, what it took. Both builds are made without debug information, which the run
# does not need and which cost a third of their compile time (a sanitizer report still names the
# functions, and its undefined-behaviour lines the source lines).
# Exits non-zero when any step or test fails, or when no test ran; the last line, on every
# ending, counts the tests of both runs, the skipped ones (a test that could not run its check)
# apart: "test: N passed, N failed, N skipped" (scripts/test-summary.sh).
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here" || exit 1
. scripts/steps.sh
step() { printf '== test: %s\n' "$*"; }
jobs=$(nproc 2>/dev/null || echo 2)
# Many tests wait on files, pipes and X servers rather than compute: twice as many as there are
# cores keep the cores busy.
test_jobs=$((2 * jobs))
# The tests' processes take their memory from malloc in huge pages (where the kernel gives them on
# request, and glibc is 2.35 or later): with whole frames in 4 KiB pages, page faults took a third
# of the full build's tests' CPU time. The sanitizer build's programs allocate on their own.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1

# The ctest logs of this run, counted by the closing line, which every ending prints.
logs=()
fail() {
  echo "test: FAILED: $*"
  bash "$here/scripts/test-summary.sh" --step-failed "${logs[@]}"
  exit 1
}
# A ctest log whose closing line counts at least one test. ("No tests were found" exits 0.)
ran() { grep -qE '^[0-9]+% tests passed, [0-9]+ tests failed out of [1-9]' "$1"; }
# tests DIR [CTEST ARGS...]: the tests of the build tree DIR, each line as ctest prints it
# ("12/810 Test #..." counts the tests done), everything in DIR/ctest.log.
tests() {
  local dir=$1
  shift
  (cd "$dir" && ctest --output-on-failure -j "$test_jobs" --timeout 900 "$@" 2>&1 | tee ctest.log
    exit "${PIPESTATUS[0]}")
}
# configure DIR LOG ARGS...: cmake -S . -B DIR ARGS, its output in LOG (shown when it fails).
configure() {
  local dir=$1 log=$2
  shift 2
  cmake -S . -B "$dir" -G "$(generator "$dir")" "$@" >"$log" 2>&1 || { cat "$log"; return 1; }
}
nodebug=()
for lang in C CXX Fortran; do
  nodebug+=("-DCMAKE_${lang}_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_${lang}_FLAGS_DEBUG=")
done

timed "set-up" bash scripts/setup.sh || fail "set-up (scripts/setup.sh)"

step "building everything in build/ with $jobs jobs (log: build.log)"
configure build build-configure.log -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  "${nodebug[@]}" || fail "configure"
timed "the build" build_shown build.log build -j "$jobs" || { tail -60 build.log; fail "build"; }

step "the tests of the full build, $test_jobs at a time (log: build/ctest.log)"
timed "the tests" tests build
status=$?
logs+=("$here/build/ctest.log")
ran build/ctest.log || fail "no test ran"
[ "$status" -eq 0 ] || fail "tests of the full build"
# The installed suite, with the build tree moved out of the way (put back afterwards).
step "the installed suite"
timed "the installed suite" bash tests/install/installed.sh build || fail "the installed suite"

step "building the sanitizer build in build-asan/ with $jobs jobs (log: build-asan.log)"
# Compiled by clang where it is installed: with the sanitizers' instrumentation gcc took three
# times as long over the tests' code.
sanitizer_compiler=()
if command -v clang++ >/dev/null 2>&1 && command -v clang >/dev/null 2>&1; then
  sanitizer_compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
# It takes the full build's catalogue and full-size frames (the tests that make them ran there).
configure build-asan build-asan-configure.log -DSANITIZE=ON -DBUILD_BENCH=OFF -DBUILD_TESTING=ON \
  -DCMAKE_BUILD_TYPE=Debug "${nodebug[@]}" "${sanitizer_compiler[@]}" \
  -DCATALOG_DIR="$here/build/catalog" -DTEST_FIXTURE_DIR="$here/build/fixtures" \
  || fail "configure (sanitizers)"
timed "the sanitizer build" build_shown build-asan.log build-asan -j "$jobs" \
  || { tail -60 build-asan.log; fail "build (sanitizers)"; }
# Reports go to files, so that a program whose failure a test expects cannot hide one.
rm -rf build-asan/sanitizer && mkdir build-asan/sanitizer || exit 1
step "the tests of the sanitizer build, $test_jobs at a time (log: build-asan/ctest.log)"
ASAN_OPTIONS=detect_leaks=1:log_path=$here/build-asan/sanitizer/asan \
  UBSAN_OPTIONS=print_stacktrace=1:log_path=$here/build-asan/sanitizer/ubsan \
  timed "the sanitizer build's tests" tests build-asan -E '^tools_synth_(full|reduced)$' \
  -FS '^synth_(full|reduced)$' -LE '^once$'
status=$?
logs+=("$here/build-asan/ctest.log")
if [ -n "$(ls -A build-asan/sanitizer)" ]; then
  cat build-asan/sanitizer/*
  fail "sanitizer reports in the sanitizer build"
fi
ran build-asan/ctest.log || fail "no test ran in the sanitizer build"
[ "$status" -eq 0 ] || fail "tests of the sanitizer build"
# The main job as the README shows it, and the error line pointcal prints.
step "the demo (log: demo.log)"
timed "the demo" bash scripts/demo.sh >demo.log 2>&1
status=$?
tail -8 demo.log
[ "$status" -eq 0 ] || fail "the demo (scripts/demo.sh) ended with status $status"
grep -qxF '           10.00( 150.0) -20.0' demo.log || fail "the demo did not print the pointing error 10.00( 150.0) -20.0"
# One closing line over both runs.
bash scripts/test-summary.sh "${logs[@]}"
