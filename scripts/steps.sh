# Sourced by scripts/test.sh and scripts/demo.sh: what a long step shows while it runs, and
# what it took. The caller defines step() (its "== name: " line).
#
# timed NAME COMMAND...: runs COMMAND, then says how long it took, in wall-clock time and in
#   CPU time of the processes it started (on a loaded machine the two part: the CPU time is
#   what the step costs). Returns COMMAND's status.
# build_shown LOG ARGS...: cmake --build ARGS, everything it prints kept in LOG; the build's
#   own progress shows (its percentage, or with Ninja its count of steps), a line for every
#   target done. Returns the build's status.
# generator DIR: the CMake generator for the build tree DIR: the one it was made with, else Ninja
#   where it is installed (it starts the next compile sooner and spends less between them than
#   make), else make.

# The CPU seconds (user and system) of the finished children of this shell: fields 16 and 17
# of its /proc stat line, in clock ticks.
children_cpu() {
  awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print ($14 + $15) / hz }' "/proc/$$/stat"
}
# "5m07s" for 307 seconds.
minutes() { awk -v s="$1" 'BEGIN { printf "%dm%02ds", int(s / 60), int(s % 60) }'; }

timed() {
  local name=$1 start cpu status
  shift
  start=$SECONDS
  cpu=$(children_cpu)
  "$@"
  status=$?
  cpu=$(awk -v a="$cpu" -v b="$(children_cpu)" 'BEGIN { print b - a }')
  step "$name took $(minutes $((SECONDS - start))) (CPU $(minutes "$cpu"))"
  return "$status"
}

build_shown() {
  local log=$1
  shift
  cmake --build "$@" 2>&1 | tee "$log" |
    grep --line-buffered -E '^\[ *[0-9]+%\] Built target |^\[[0-9]+/[0-9]+\] Linking '
  return "${PIPESTATUS[0]}"
}

generator() {
  local cache=$1/CMakeCache.txt
  if [ -f "$cache" ]; then
    sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache"
  elif command -v ninja >/dev/null 2>&1; then
    echo Ninja
  else
    echo "Unix Makefiles"
  fi
}
