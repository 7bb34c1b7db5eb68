# Sourced by program tests: the exit status as a column of a test's table of cases.
# ends STATUS COMMAND ...: runs the command (its output as redirected) and checks that it ends
# with STATUS; a mismatch is counted by the script's own fail(), or ends a script that has none.
# The message goes to the script's standard error, wherever the command's own is sent.
exec {ends_err}>&2
ends() {
  local s=0
  "${@:2}" || s=$?
  [ "$s" -eq "$1" ] && return 0
  if declare -F fail >/dev/null; then
    fail "$2 ${3:-} ended with status $s, not $1" >&"$ends_err"
  else
    echo "FAIL: $2 ${3:-} ended with status $s, not $1" >&"$ends_err"
    exit 1
  fi
}
