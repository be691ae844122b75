#!/usr/bin/env bash
# Draws the examples' fixture runs with exview and photographs them in headless
# Chromium for docs/library.md: docs/example-relayer.png and docs/example-restyle.png
# (the host's entities, then the answer) and docs/example-numberpoints.png (the
# answer over the host's drawing). Needs build/bin/exview (cmake --build build
# --target exview).
set -euo pipefail
cd "$(dirname "$0")/.."
exview=build/bin/exview
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot SVG PNG: a screenshot of the picture at its own size.
shot() {
  local size
  size=$(sed -n 's/^<svg [^>]*width="\([0-9]*\)" height="\([0-9]*\)".*/\1,\2/p' "$1" | head -n1)
  timeout 90 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/profile" --screenshot="$2" --window-size="$size" "file://$(realpath "$1")" \
    >/dev/null 2>&1
}

# side NAME: the host's entities and the answer side by side, half size.
side() {
  local data=examples/$1/data
  "$exview" "$data/host.txt" -o "$work/$1-host.svg"
  "$exview" "$data/expected.txt" -o "$work/$1-answer.svg"
  shot "$work/$1-host.svg" "$work/$1-host.png"
  shot "$work/$1-answer.svg" "$work/$1-answer.png"
  convert "$work/$1-host.png" "$work/$1-answer.png" -resize 50% +append "docs/example-$1.png"
}
side relayer
side restyle

data=examples/numberpoints/data
"$exview" --overlay "$data/host.txt" "$data/expected.txt" -o "$work/numberpoints.svg"
shot "$work/numberpoints.svg" "$work/numberpoints.png"
convert "$work/numberpoints.png" -resize 60% docs/example-numberpoints.png
echo "docs/example-relayer.png docs/example-restyle.png docs/example-numberpoints.png"
