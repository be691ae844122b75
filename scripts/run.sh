#!/usr/bin/env bash
# run.sh [HOST_FILE]
# Builds leadernote and runs it once the way the host CAD program does: the
# exchange file (the bundled sample drawing, or HOST_FILE) is copied beside
# the executable as JWC_TEMP.TXT, the program is started, and once its dialog
# has closed the records it wrote are printed (or the file is reported
# unchanged after Cancel); after OK the leader is also drawn over the host's
# drawing (tools/exview) into build-run/bin/leader-overlay.svg. Without a display
# the dialog runs on a private virtual display and is confirmed with Enter, as
# a user would. The settings file build-run/bin/leadernote.dat is kept, so the
# next run remembers the dialog.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

host=${1:-samples/JWC_TEMP.TXT}
[ -f "$host" ] || { echo "run.sh: no such file: $host" >&2; exit 1; }
shown=$host
host=$(cd "$(dirname "$host")" && pwd)/$(basename "$host")

./scripts/setup.sh run
# A build of its own, without the tests, benchmarks and reference, so that it
# needs no more than setup.sh's run set.
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEADERNOTE_TESTS=OFF \
  -DLEADERNOTE_BENCH=OFF -DLEADERNOTE_DOCS=OFF >/dev/null
cmake --build build-run --target leadernote exview -j"$(nproc)"

exe="$root/build-run/bin/leadernote"
bindir=$(dirname "$exe")
exchange="$bindir/JWC_TEMP.TXT"
original="$bindir/JWC_TEMP.host.TXT"   # the host's file as it was before the run
cp "$host" "$exchange"
cp "$host" "$original"
rm -f "$bindir/leader-overlay.svg"      # drawn again after OK

# Drives the dialog on a display without a user: waits for the window, types
# an annotation text when the settings hold none, and presses Enter.
drive() {
  local exe=$1 settings=$2 pid wid
  "$exe" &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^Tavrin' | head -n1) || true
  if [ -z "$wid" ]; then
    kill "$pid" 2>/dev/null || true
    echo "run.sh: the dialog did not appear" >&2
    return 1
  fi
  xdotool windowfocus --sync "$wid"
  local text=""
  [ -f "$settings" ] && text=$(sed -n 8p "$settings" | tr -d '\r' | tr -d ' ')
  if [ -z "$text" ]; then
    # RadioGroup1, Edit1, ComboBox1, RadioGroup2, Edit2: five Tabs reach Edit3.
    xdotool key --clearmodifiers Tab Tab Tab Tab Tab
    xdotool type --delay 20 "Leader note"
  fi
  echo "run.sh: no display here; the dialog ran on a virtual one and was confirmed with Enter."
  xdotool key --clearmodifiers Return
  wait "$pid"
}
export -f drive

echo "run.sh: starting $exe with $shown as JWC_TEMP.TXT"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && { [ -z "${DISPLAY:-}" ] || xdpyinfo >/dev/null 2>&1; }; then
  "$exe"
else
  # shellcheck disable=SC2016  # expanded by the inner shell
  ./scripts/with-xvfb.sh bash -c 'drive "$0" "$1"' "$exe" "$bindir/leadernote.dat"
fi

# What the host would find now.
if [ ! -f "$exchange" ]; then
  echo "JWC_TEMP.TXT is gone: it could not be written."
elif cmp -s "$exchange" "$original"; then
  echo "Cancelled: JWC_TEMP.TXT is unchanged (byte for byte the host's file)."
else
  if [ "$(head -c 3 "$exchange" | od -An -tx1 | tr -d ' \n')" = "efbbbf" ]; then
    records=$(tail -c +4 "$exchange" | tr -d '\r')
    encoding="UTF-8 with byte-order mark"
  else
    records=$(iconv -f CP932 -t UTF-8 "$exchange" | tr -d '\r')
    encoding="code page 932"
  fi
  echo "Confirmed: JWC_TEMP.TXT now holds $(printf '%s\n' "$records" | wc -l) records ($encoding):"
  printf '%s\n' "$records" | sed 's/^/  /'
  # The answer in colour over the host's drawing in grey, P1 and P2 marked.
  overlay="$bindir/leader-overlay.svg"
  if "$bindir/exview" --overlay "$original" "$exchange" -o "$overlay"; then
    echo "Picture of the leader over the host's drawing: $overlay"
  fi
fi
echo "(host's original: $original; settings: $bindir/leadernote.dat)"
