#!/usr/bin/env bash
# Builds the whole native project with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (build-san) and runs every CTest test of it:
# unit tests, the Qt test, the black-box tests of the real program, the tools'
# tests and the install consumer. Any sanitizer report fails the run, also one
# from a process whose exit status a test script does not look at: every
# report is written to build-san/sanitizer-logs/ and shown at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer-env.sh

san_configure
cmake --build "$SAN_BUILD" -j"$SAN_JOBS"

logs="$PWD/$SAN_BUILD/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"
export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$logs/report"
export UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$logs/report"

status=0
ctest --test-dir "$SAN_BUILD" --output-on-failure -j"$SAN_JOBS" || status=1
if compgen -G "$logs/report*" >/dev/null; then
  for f in "$logs"/report*; do
    echo "== sanitizer report $f"
    cat "$f"
  done
  status=1
fi
if ((status)); then
  echo "== sanitizer suite FAILED"
else
  echo "== sanitizer suite passed"
fi
exit "$status"
