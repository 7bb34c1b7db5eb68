#!/usr/bin/env bash
# The closing line of scripts/test.sh, "test: N passed, N failed, N skipped", over the ctest
# logs given. ctest counts a skipped test among the passed ones and lists it as "(Skipped)".
# With --step-failed a step that is no test (a build, the demo) failed: the line then counts
# at least one failure, so that the last line of a failed run never reads "0 failed".
# Usage: bash scripts/test-summary.sh [--step-failed] LOG...
step=0
if [ "${1:-}" = --step-failed ]; then step=1; shift; fi
# "NN% tests passed, F tests failed out of T"
awk -v step="$step" '
  / tests passed, [0-9]+ tests failed out of [0-9]+$/ { t += $NF; f += $(NF - 5) }
  /^[ \t]*[0-9]+ - .* \(Skipped\)$/ { s++ }
  END { printf "test: %d passed, %d failed, %d skipped\n", t - f - s, (step && f == 0) ? 1 : f, s }' \
  "$@" /dev/null
