#!/usr/bin/env bash
# exview_browser.sh EXVIEW HOST ANSWER ARTIFACT_DIR
# Draws the overlay of HOST and ANSWER, opens it in headless Chromium and keeps
# the screenshot as ARTIFACT_DIR/overlay-sample.png (with the SVG beside it).
# The browser must end well and give a PNG of the picture's size that shows
# the answer's colour (pen 1, #00c0c0) and the red P1/P2 marks, and not the
# box in which the browser reports a malformed file. Exit 77: no Chromium.
set -uo pipefail
exe=$1 host=$2 answer=$3 artifacts=$4
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "chromium is not installed: skipped"; exit 77; }
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
svg=$artifacts/overlay-sample.svg
png=$artifacts/overlay-sample.png
rm -f "$svg" "$png"

"$exe" --overlay "$host" "$answer" -o "$svg" || { echo "FAIL: exview ended with status $?"; exit 1; }
size=$(sed -n 's/^<svg [^>]*width="\([0-9]*\)" height="\([0-9]*\)".*/\1 \2/p' "$svg" | head -n1)
read -r width height <<<"$size"
[ -n "${width:-}" ] && [ -n "${height:-}" ] || { echo "FAIL: no picture size in $svg"; exit 1; }

timeout 60 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --screenshot="$png" --window-size="$width,$height" \
  "file://$svg" >"$work/browser.log" 2>&1
status=$?
if [ "$status" -ne 0 ] || [ ! -s "$png" ]; then
  echo "FAIL: chromium ended with status $status and no screenshot:"
  cat "$work/browser.log"
  exit 1
fi

# A PNG of the window's size: signature, then the IHDR width and height.
sig=$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')
dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
[ "$sig" = "89504e470d0a1a0a" ] || { echo "FAIL: $png is not a PNG"; exit 1; }
[ "$dims" = "$width $height" ] || { echo "FAIL: screenshot is $dims, picture $width $height"; exit 1; }

if command -v convert >/dev/null; then
  colours=$(convert "$png" -format %c histogram:info:- | tr 'a-f' 'A-F')
  for c in '#00C0C0' '#E00000'; do
    grep -q "$c" <<<"$colours" || { echo "FAIL: no $c in the screenshot"; exit 1; }
  done
  # Chromium shows an XML error in a box of this colour above what it could draw.
  if grep -q '#FFDDDD' <<<"$colours"; then echo "FAIL: the browser reports an XML error"; exit 1; fi
else
  echo "ImageMagick is missing: the screenshot's colours are not checked"
fi
echo "ok: $png (${width}x$height)"
