#!/usr/bin/env bash
# Builds the Windows release: the static leadernote.exe (Release, mingw-w64)
# and dist/leadernote-<version>-win64.zip with the Japanese user guide, the
# licence and the change log. Two runs from the same commit write the same
# bytes: the executable carries no link time, and every date in the zip is
# the time of the last commit (SOURCE_DATE_EPOCH, unless it is set already).
#
#   LEADERNOTE_RELEASE_BUILD_DIR   build folder (default build-release)
#   LEADERNOTE_DIST_DIR            folder of the zip (default dist)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
src=$PWD
build=${LEADERNOTE_RELEASE_BUILD_DIR:-$src/build-release}
dist=${LEADERNOTE_DIST_DIR:-$src/dist}

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct 2>/dev/null || true)
    if [ -z "$SOURCE_DATE_EPOCH" ]; then
        echo "release.sh: not a git checkout: set SOURCE_DATE_EPOCH" >&2
        exit 1
    fi
fi
export SOURCE_DATE_EPOCH

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DLEADERNOTE_TESTS=OFF -DLEADERNOTE_TOOLS=OFF \
    -DLEADERNOTE_DIST_DIR="$dist" --no-warn-unused-cli >/dev/null
zip=$(sed -n 's/^LEADERNOTE_RELEASE_ZIP:INTERNAL=//p' "$build/CMakeCache.txt")
cmake --build "$build" -j"$(nproc)" --target release_zip
# The check sum users compare with (sha256sum -c, or by eye with Get-FileHash).
(cd "$(dirname "$zip")" && sha256sum "$(basename "$zip")" | tee "$(basename "$zip").sha256")
echo "release: $zip"
