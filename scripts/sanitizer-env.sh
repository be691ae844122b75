# Sourced by scripts/sanitize.sh and scripts/fuzz.sh: the one clang build
# with AddressSanitizer and UndefinedBehaviorSanitizer that both share
# (the fuzz targets are part of it), and the runtime options that make every
# report fatal.
SAN_BUILD=build-san
SAN_JOBS=${SAN_JOBS:-$(nproc)}

# Configures the build directory (quick when it exists already).
san_configure() {
  CXX=${SAN_CXX:-clang++} cmake -S . -B "$SAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLEADERNOTE_SANITIZE=ON -DLEADERNOTE_FUZZ=ON -DLEADERNOTE_BENCH=OFF >/dev/null
}

# Stop at the first report of any kind. Leaks that system libraries keep on
# purpose are listed, with reasons, in the suppression file.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
