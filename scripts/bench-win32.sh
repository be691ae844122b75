#!/usr/bin/env bash
# bench-win32.sh [CORES] [-- BENCH ARGS...]
# The Win32 view's benchmark (bench/win32/pane_bench.cpp) under Wine: builds
# build-win if needed, starts a private Xvfb display and Wine prefix the way
# the window tests do (tests/win32/gui.sh, a prefix of its own under
# build-win), and runs the program with the display, the Wine server and the
# program pinned to CORES (a taskset list, default 8,9,10).
#
#   ./scripts/bench-win32.sh
#   ./scripts/bench-win32.sh 0,1,2 -- --filter KeyRepeat --runs 5
set -euo pipefail
cd "$(dirname "$0")/.."
cores=8,9,10
if [ $# -gt 0 ] && [ "$1" != -- ]; then cores=$1; shift; fi
[ "${1:-}" = -- ] && shift

build=build-win
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    --no-warn-unused-cli >/dev/null
fi
cmake --build "$build" -j4 --target win32_pane_bench >/dev/null

export SOURCE_DIR=$PWD
export GUI_STATE=$PWD/$build/bench-gui-state
export WINEPREFIX=$PWD/$build/bench-wineprefix
gui=(taskset -c "$cores" bash tests/win32/gui.sh)
trap '"${gui[@]}" cleanup >/dev/null 2>&1 || true' EXIT
"${gui[@]}" setup >/dev/null
echo "$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) cores; pinned to $cores; $(wine --version 2>/dev/null)"
"${gui[@]}" run "$PWD/$build/bench/win32/win32_pane_bench.exe" "$@"
