# Sourced by the X-window tests: starts a virtual X server and waits until it takes
# clients, exports DISPLAY, and stops the server when the test's shell exits.
# Arguments go to Xvfb (e.g. -screen 0 1024x768x24).
# Xvfb picks a display number that no other server on the host holds and reports it
# only once it listens, so tests and CI runs side by side never share a display, and
# the program under test is timed alone, not the server's start.
xserver_pid=
xserver_stop() {
  if [ -n "$xserver_pid" ]; then
    kill "$xserver_pid" 2>/dev/null || true
    xserver_pid=
  fi
}
trap xserver_stop EXIT
# No autorepeat (-r): a key whose release a loaded machine delays would be typed again.
exec {xserver_fd}< <(exec Xvfb -displayfd 1 -nolisten tcp -r "$@" 2>xvfb.log)
xserver_pid=$!
xserver_display=
# The bound only ends a server that never comes up; a loaded machine may take long.
read -r -t 300 -u "$xserver_fd" xserver_display || true
if ! [[ "$xserver_display" =~ ^[0-9]+$ ]]; then
  echo "the virtual X server did not start:"
  cat xvfb.log
  exit 1
fi
export DISPLAY=":$xserver_display"
