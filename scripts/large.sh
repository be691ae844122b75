#!/usr/bin/env bash
# large.sh [--records N] [--ansi] [--longline] [--warm_heap]
# Builds the large-drawing run in Release (build-large) and runs it: ten
# million generated records (or N) are read, re-emitted with S_EntAllp and
# saved in one process; phase times, file sizes and the peak resident memory
# are printed, and a mismatch in the record counts fails the run. --ansi
# writes the drawing in code page 932 instead of UTF-8. --longline runs the
# long-line benchmark (bench/longline_bench) afterwards, with --warm_heap if
# given. The generated files live in a private temporary folder that is
# removed afterwards, also when the run fails or is interrupted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

args=() longline=0 warm=()
while [ $# -gt 0 ]; do
  case $1 in
    --records) args+=(--records "$2"); shift ;;
    --ansi) args+=(--ansi) ;;
    --longline) longline=1 ;;
    --warm_heap) warm=(--warm_heap) ;;
    *) echo "usage: scripts/large.sh [--records N] [--ansi] [--longline] [--warm_heap]" >&2; exit 2 ;;
  esac
  shift
done

cmake -S . -B build-large -DCMAKE_BUILD_TYPE=Release -DLEADERNOTE_QT=OFF -DLEADERNOTE_TESTS=OFF \
  -DLEADERNOTE_TOOLS=OFF >/dev/null
targets=(large_drawing)
[ "$longline" = 1 ] && targets+=(longline_bench)
cmake --build build-large --target "${targets[@]}" -j"$(nproc)" >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/leadernote_large.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
echo "== large drawing (machine: $(nproc) cores, $(free -g | awk '/^Mem:/{print $2}') GiB)"
./build-large/bench/large_drawing --dir "$work" "${args[@]}"
if [ "$longline" = 1 ]; then
  echo "== long lines"
  TMPDIR=$work ./build-large/bench/longline_bench "${warm[@]}"
fi
