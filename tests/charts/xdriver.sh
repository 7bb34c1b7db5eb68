# Sourced by the window tests inside the virtual display: starts the chart
# program given as arguments with its output in out.txt, and the helpers that
# send keys and wait for its answers.
# A pointer inside the window when the cursor is read jumps to the cursor
# start: the chart centre first, then each picked star.
xdotool mousemove 400 400
"$@" </dev/null >out.txt 2>err.txt &
pid=$!
title="^\*\*\*\*\*\*\*\*\*\* "
# Bounds only end a run that hangs; a loaded machine may be slow.
tries=3000
# waits until PATTERN has appeared COUNT times in the output
waitfor() {
  for i in $(seq $tries); do
    [ "$(grep -c -- "$1" out.txt || true)" -ge "$2" ] && return 0
    sleep 0.1
  done
  echo "timed out waiting for $1" >&2
  cat out.txt >&2
  return 1
}
# waits until the output holds COUNT bells (a key that means nothing rings one)
bells() {
  for i in $(seq $tries); do
    [ "$(tr -cd '\a' <out.txt | wc -c)" -ge "$1" ] && return 0
    sleep 0.1
  done
  echo "timed out waiting for bell $1" >&2
  return 1
}
where() { xdotool getmouselocation | cut -d" " -f1-2; }
# waits until the pointer is (or is no longer) at LOCATION: the cursor read has begun
pointer_at() {
  for i in $(seq $tries); do
    [ "$(where)" = "$1" ] && return 0
    sleep 0.1
  done
  echo "the pointer never came to $1" >&2
  return 1
}
pointer_left() {
  for i in $(seq $tries); do
    [ "$(where)" != "$1" ] && return 0
    sleep 0.1
  done
  echo "the pointer stayed at $1" >&2
  return 1
}
# Types KEY where the pointer is and, unless it ends the program, waits for the next cursor
# read: the read throws away a key that comes before it (while the program draws, writes a
# file, or has printed its answer but not yet gone back to the cursor), so each key is sent
# only once the last one's read has shown itself by moving the pointer off the window corner.
key() {
  local corner
  corner=$("${XKEY:-$BIN/tests/xkey}" "$window" "$1")
  case $1 in
    D | q) ;;
    *) pointer_left "$corner" ;;
  esac
}
# Types the ending KEY and waits for the program, which must end with STATUS.
ends() {
  key "$1"
  local st=0
  wait "$pid" || st=$?
  [ "$st" -eq "$2" ] || { echo "ended with status $st, not $2" >&2; return 1; }
}
# the first chart drawn and the pointer at its centre
waitfor "$title" 1
pointer_left "x:400 y:400"
centre=$(where)
window=$(xdotool search --name "^PGPLOT Window")
