#!/usr/bin/env bash
# with-xvfb.sh COMMAND [ARGS...]
# Runs the command on a private virtual X display: starts Xvfb on a free
# display number (the server picks it), exports DISPLAY, stops the server when
# the command ends and returns the command's exit status.
set -euo pipefail
command -v Xvfb >/dev/null || { echo "with-xvfb.sh: Xvfb is missing (apt-get install xvfb)" >&2; exit 2; }

numfile=$(mktemp)
runtime=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  # Qt wants a private runtime folder; give it one for this display's life.
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  export XDG_RUNTIME_DIR="$runtime"
fi
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" 2>/dev/null &
xvfb=$!
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -f "$numfile"
  [ -z "$runtime" ] || rm -rf "$runtime"
}
trap cleanup EXIT

# The server writes its display number once it accepts clients.
for _ in $(seq 200); do
  grep -q '^[0-9][0-9]*$' "$numfile" 2>/dev/null && break
  kill -0 "$xvfb" 2>/dev/null || { echo "with-xvfb.sh: Xvfb did not start" >&2; exit 2; }
  sleep 0.05
done
grep -q '^[0-9][0-9]*$' "$numfile" || { echo "with-xvfb.sh: Xvfb did not report a display" >&2; exit 2; }
DISPLAY=":$(head -n1 "$numfile")"
export DISPLAY

status=0
"$@" || status=$?
exit "$status"
