#!/usr/bin/env bash
# Writes the expected pictures of exview_test's golden check: every exview
# fixture and both samples drawn alone, and the overlay of the sample's answer
# and of every golden leader case that has a host file. Run it from anywhere
# with the exview to take the pictures from; the file names are passed
# relative to the repository, so they are the labels the test passes.
#   tests/data/exview/svg/make-golden.sh build/bin/exview
set -euo pipefail
exview=$(realpath "$1")
out=$(cd "$(dirname "$0")" && pwd)
cd "$out/../../../.."
for f in tests/data/exview/*.txt; do
  "$exview" "$f" -o "$out/$(basename "$f" .txt).svg"
done
"$exview" samples/JWC_TEMP.TXT -o "$out/sample.svg"
"$exview" samples/JWC_TEMP_cp932.TXT -o "$out/sample_cp932.svg"
"$exview" --overlay samples/JWC_TEMP.TXT tests/data/exview/sample_answer.txt -o "$out/overlay_sample.svg"
for d in tests/data/golden/*/; do
  c=$(basename "$d")
  [ -f "$d/host.txt" ] || continue
  "$exview" --overlay "${d}host.txt" "${d}expected.txt" -o "$out/overlay_$c.svg"
done
