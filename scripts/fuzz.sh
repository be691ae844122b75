#!/usr/bin/env bash
# fuzz.sh [SECONDS_PER_TARGET]
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer + UBSan, in
# build-san, shared with scripts/sanitize.sh) and runs each one for
# SECONDS_PER_TARGET seconds (default 20). Fails on any crash, failed check,
# sanitizer report, leak or hang (an input taking over 10 s).
#
#   build-san/fuzz-artifacts/<target>/  the inputs that failed; reproduce with
#                                       build-san/fuzz/<target> <file>
#   build-san/fuzz-corpus/<target>/     the corpus, kept and grown run by run
#   build-san/fuzz-logs/<target>.log    libFuzzer's output
# LEADERNOTE_FUZZ_PARALLEL=1 runs the targets at the same time.
# Seeds are read at run time: samples/ and tests/data/ (exchange files,
# settings files), fuzz/seeds/<name>/ (a few hand-written ones: settings and
# history files, numbers) and one large generated exchange file.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-20}
[[ "$SECONDS_PER_TARGET" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [SECONDS_PER_TARGET]" >&2; exit 2; }
source scripts/sanitizer-env.sh

targets=()
for src in fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
san_configure
cmake --build "$SAN_BUILD" -j"$SAN_JOBS" --target "${targets[@]}"

# A generated exchange file of over 1000 lines and entities, so that the
# growable arrays and the output buffer pass their first block of 1000.
gen="$SAN_BUILD/fuzz-seeds/reader"
mkdir -p "$gen"
if [ ! -s "$gen/over_1000_entities.txt" ]; then
  for ((i = 0; i < 1100; i++)); do
    ((i % 4)) || echo pl
    echo "0 $i 1 $i"
  done >"$gen/over_1000_entities.txt"
fi

# One target's run; its status is its exit code.
run_target() {
  local t=$1 name corpus artifacts log
  name=${t%_fuzz}
  corpus="$SAN_BUILD/fuzz-corpus/$t"
  artifacts="$SAN_BUILD/fuzz-artifacts/$t"
  log="$SAN_BUILD/fuzz-logs/$t.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  local seeds=() options=()
  [ -d "fuzz/seeds/$name" ] && seeds+=("fuzz/seeds/$name")
  case "$name" in
    reader) seeds+=(samples tests/data "$gen"); options+=(-max_len=16384 -dict=fuzz/reader.dict) ;;
    settings) seeds+=(tests/data/golden); options+=(-max_len=4096) ;;
    history) options+=(-max_len=8192) ;;
    phrases) options+=(-max_len=16384) ;;
    number) options+=(-max_len=128) ;;
  esac
  if "$SAN_BUILD/fuzz/$t" "$corpus" "${seeds[@]}" "${options[@]}" \
       -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$artifacts/" -print_final_stats=1 >"$log" 2>&1; then
    echo "== $t: ${SECONDS_PER_TARGET} s"
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$log" | tail -n 2 || true
  else
    echo "== $t FAILED; input kept in $artifacts/, log in $log"
    tail -n 60 "$log"
    return 1
  fi
}

mkdir -p "$SAN_BUILD/fuzz-logs"
# LEADERNOTE_FUZZ_PARALLEL=1 runs the targets at the same time (a core each),
# for long campaigns; by default one after the other.
status=0
if [ "${LEADERNOTE_FUZZ_PARALLEL:-0}" = 1 ]; then
  pids=()
  for t in "${targets[@]}"; do
    run_target "$t" >"$SAN_BUILD/fuzz-logs/$t.summary" 2>&1 &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || status=1
    cat "$SAN_BUILD/fuzz-logs/${targets[$i]}.summary"
  done
else
  for t in "${targets[@]}"; do
    run_target "$t" || status=1
  done
fi
if ((status)); then
  echo "== fuzzing FAILED"
else
  echo "== fuzzing passed"
fi
exit "$status"
