#!/usr/bin/env bash
# blackbox.sh LEADERNOTE GOLDEN_DIR ARTIFACT_DIR
# The built program as the host uses it, on an X display (run it through
# scripts/with-xvfb.sh). For every golden case: a folder with the program, the
# host's file and the settings; start, press Enter in the window, compare
# JWC_TEMP.TXT with expected.txt byte for byte. Then Escape and the Cancel
# button must leave the host's file as it was, and a text chosen from the
# recent texts must be confirmed and recorded. The dialog of the first case is
# kept as ARTIFACT_DIR/dialog-qt.png.
set -uo pipefail
exe=$1 golden=${2%/} artifacts=$3
[ -n "${DISPLAY:-}" ] || { echo "blackbox.sh: no DISPLAY" >&2; exit 2; }
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# prepare DIR CASE: the program beside the case's host file and settings.
prepare() {
  mkdir -p "$1"
  cp "$exe" "$1/leadernote"
  [ -f "$2/host.txt" ] && cp "$2/host.txt" "$1/JWC_TEMP.TXT"
  [ -f "$2/settings.dat" ] && cp "$2/settings.dat" "$1/leadernote.dat"
  return 0
}

# run_dialog DIR KEYS [SCREENSHOT]: starts the program, waits for its window,
# presses the keys there and waits for the program to end.
run_dialog() {
  local dir=$1 keys=$2 shot=${3:-} pid wid
  (cd / && exec "$dir/leadernote") >"$dir/output.log" 2>&1 &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^Tavrin' 2>/dev/null | head -n1)
  if [ -z "$wid" ]; then
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    echo "no window appeared"; cat "$dir/output.log"; return 1
  fi
  if [ -n "$shot" ]; then
    sleep 0.5   # let the first paint finish
    import -window "$wid" "$shot" || echo "screenshot failed"
  fi
  xdotool windowfocus --sync "$wid"
  # shellcheck disable=SC2086
  xdotool key --clearmodifiers $keys
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"; wait "$pid" 2>/dev/null
    echo "the window stayed open after: $keys"; return 1
  fi
  wait "$pid" || { echo "exit status $?"; return 1; }
}

# The typical run is the one photographed and cancelled; else the first case
# that has a host file.
first=""
[ -f "$golden/example_theta0_right/host.txt" ] && first="$golden/example_theta0_right"
if [ -z "$first" ]; then
  for h in "$golden"/*/host.txt; do
    [ -f "$h" ] && { first=$(dirname "$h"); break; }
  done
fi
ncases=0
for case in "$golden"/*/; do
  case=${case%/}
  name=$(basename "$case")
  [ -f "$case/expected.txt" ] || continue
  ncases=$((ncases + 1))
  dir="$work/$name"
  prepare "$dir" "$case"
  shot=""
  [ "$case" = "$first" ] && shot="$artifacts/dialog-qt.png"
  if ! run_dialog "$dir" Return "$shot"; then
    fail "$name: the dialog did not end on Enter"
  elif ! cmp -s "$dir/JWC_TEMP.TXT" "$case/expected.txt"; then
    fail "$name: JWC_TEMP.TXT differs from expected.txt"
    diff <(tr -d '\r' <"$case/expected.txt") <(tr -d '\r' <"$dir/JWC_TEMP.TXT" 2>/dev/null) | head -20
  elif [ ! -f "$dir/leadernote.dat" ]; then
    fail "$name: no settings file written"
  else
    echo "ok   $name"
  fi
done
[ "$ncases" -gt 0 ] || fail "no golden cases in $golden"

# Escape, and Tab to the Cancel button and Enter: the host's file stays as it was.
if [ -n "$first" ]; then
  for how in Escape "Tab Tab Tab Tab Tab Tab Tab Return"; do
    dir="$work/cancel-${how// /-}"
    prepare "$dir" "$first"
    rm -f "$dir/leadernote.dat"
    if ! run_dialog "$dir" "$how"; then
      fail "cancel ($how): the dialog did not end"
    elif ! cmp -s "$dir/JWC_TEMP.TXT" "$first/host.txt"; then
      fail "cancel ($how): the host's file changed"
    elif [ "$(wc -l <"$dir/leadernote.dat")" != 8 ]; then
      fail "cancel ($how): the settings file is not eight lines"
    else
      echo "ok   cancel ($how)"
    fi
  done
fi

# Recent texts: Tab to the annotation text, F4 opens its list, Home and Down
# reach the second text, Enter chooses it and Enter again confirms. The answer
# holds that text, and it heads the history file, the other text after it.
if [ -n "$first" ]; then
  dir="$work/recent-texts"
  prepare "$dir" "$first"
  printf '\xEF\xBB\xBFR5\r\nC1\r\n' >"$dir/leadernote.history.txt"
  if ! run_dialog "$dir" "Tab Tab Tab Tab Tab F4 Home Down Return Return"; then
    fail "recent texts: the dialog did not end"
  elif ! grep -q '"C1'$'\r''$' "$dir/JWC_TEMP.TXT"; then
    fail "recent texts: the chosen text is not in the answer"
  elif ! cmp -s "$dir/leadernote.history.txt" <(printf '\xEF\xBB\xBFC1\r\nR5\r\n'); then
    fail "recent texts: the history file is not the chosen text and the other one"
    od -c "$dir/leadernote.history.txt" | head -5
  else
    echo "ok   recent texts"
  fi
fi

# A host line far longer than the pane, dashed: the pane paints it and the
# dialog still answers Enter (it once hung dashing the whole line).
if [ -n "$first" ]; then
  dir="$work/far-dashed-line"
  prepare "$dir" "$first"
  printf 'hp1 100 50\r\nhp2 130 70\r\nlt2\r\n-1e17 60 1e17 60\r\n' >"$dir/JWC_TEMP.TXT"
  if ! run_dialog "$dir" Return; then
    fail "far dashed line: the dialog did not end on Enter"
  elif ! grep -q '^130 70 ' "$dir/JWC_TEMP.TXT"; then
    fail "far dashed line: no shoulder line in the answer"
  else
    echo "ok   far dashed line"
  fi
fi

[ -f "$artifacts/dialog-qt.png" ] && echo "screenshot: $artifacts/dialog-qt.png"
if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all $ncases golden cases and the cancel runs passed"
