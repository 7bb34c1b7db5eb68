# The closing line of scripts/test.sh over real ctest logs: a project of its own with a test
# that passes, one that is skipped, one that fails and one disabled; then logs of a run that
# failed in a step that is no test.
set -eu
mkdir p
cat >p/CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(summary NONE)
enable_testing()
add_test(NAME passes COMMAND true)
add_test(NAME skipped COMMAND sh -c "exit 77")
set_tests_properties(skipped PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME fails COMMAND false)
add_test(NAME disabled COMMAND true)
set_tests_properties(disabled PROPERTIES DISABLED TRUE)
CMAKE
cmake -S p -B b >/dev/null
(cd b && ctest -j2 >../mixed.log 2>&1 || true)
(cd b && ctest -R passes >../green.log 2>&1)
# want LINE ARGS...: the summary of the arguments is LINE
want() {
  local got
  got=$(bash "$SRC/scripts/test-summary.sh" "${@:2}")
  [ "$got" = "$1" ] || { echo "FAIL: ${*:2}: \"$got\", not \"$1\""; exit 1; }
}
want "test: 1 passed, 1 failed, 1 skipped" mixed.log
want "test: 2 passed, 1 failed, 1 skipped" mixed.log green.log
want "test: 1 passed, 0 failed, 0 skipped" green.log
# a step that failed (a build, the demo) is a failure even when every test passed, or none ran
want "test: 1 passed, 1 failed, 0 skipped" --step-failed green.log
want "test: 1 passed, 1 failed, 1 skipped" --step-failed mixed.log
want "test: 0 passed, 1 failed, 0 skipped" --step-failed
