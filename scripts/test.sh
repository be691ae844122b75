#!/usr/bin/env bash
# Builds everything and runs every test: the native suite (with the Doxygen
# reference and the example commands built against a freshly installed
# package), the codec and reader tests again with the scalar branches of the
# fast paths compiled in place of the SSE2 ones (a small build of those tests
# alone), the reader's tests under ThreadSanitizer, then the Windows suite
# (cross-built with mingw-w64, run under Wine, the examples against the
# mingw-w64 install), then the whole native suite again under
# AddressSanitizer and UBSan, then a short run of every fuzz target
# (LEADERNOTE_FUZZ_SECONDS each, default 20), and last the README's other
# command, scripts/run.sh on the bundled sample. Any failure fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
JOBS=$(nproc)

echo "== native build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS"
ctest --test-dir build --output-on-failure -j"$JOBS"

echo "== the codec and reader tests with the scalar branches of the fast paths"
cmake -S . -B build-scalar -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEADERNOTE_SCALAR_ONLY=ON \
  -DLEADERNOTE_QT=OFF -DLEADERNOTE_BENCH=OFF -DLEADERNOTE_TOOLS=OFF >/dev/null
cmake --build build-scalar -j"$JOBS" --target platform_test reader_test writer_test
ctest --test-dir build-scalar --output-on-failure -j"$JOBS" \
  -R '^(platform_test|platform_test_decimal_comma|reader_test|writer_test)$'

echo "== the reader's tests under ThreadSanitizer (its worker threads)"
CXX=clang++ cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEADERNOTE_TSAN=ON \
  -DLEADERNOTE_QT=OFF -DLEADERNOTE_BENCH=OFF -DLEADERNOTE_TOOLS=OFF >/dev/null
cmake --build build-tsan -j"$JOBS" --target reader_test
# This clang's ThreadSanitizer cannot map its shadow memory where the kernel
# randomises more address bits than it knows (vm.mmap_rnd_bits above 28):
# the tests run without address randomisation where the system allows it.
tsan_run=()
if setarch "$(uname -m)" -R true 2>/dev/null; then tsan_run=(setarch "$(uname -m)" -R); fi
TSAN_OPTIONS="halt_on_error=1" "${tsan_run[@]}" ctest --test-dir build-tsan --output-on-failure -R '^reader_test$'

echo "== Windows build and tests (Wine)"
source scripts/wine-env.sh
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli >/dev/null
cmake --build build-win -j"$JOBS"
ctest --test-dir build-win --output-on-failure -j"$JOBS"

echo "== sanitizer build and tests (clang, AddressSanitizer + UBSan)"
./scripts/sanitize.sh

echo "== fuzzing (libFuzzer, ${LEADERNOTE_FUZZ_SECONDS:-20} s per target)"
./scripts/fuzz.sh "${LEADERNOTE_FUZZ_SECONDS:-20}"
echo "== the sample run (scripts/run.sh)"
./scripts/run.sh >build/run-sh.log 2>&1 || { cat build/run-sh.log; echo "== scripts/run.sh FAILED"; exit 1; }
grep -q '^Confirmed: JWC_TEMP.TXT now holds' build/run-sh.log || { cat build/run-sh.log; echo "== scripts/run.sh wrote no leader"; exit 1; }
tail -n 3 build/run-sh.log
echo "== all tests passed"
