#!/usr/bin/env bash
# Builds the Windows release: the static, stripped leadernote.exe (Release,
# mingw-w64) and dist/leadernote-<version>-win64.zip with the Japanese user
# guide, the licence and the change log. Two runs from the same commit write
# the same bytes: the executable carries no link time, and every date in the
# zip is the time of the last commit (SOURCE_DATE_EPOCH, unless it is set
# already), as a clock in Japan shows it.
#
#   release.sh [--contact ADDRESS]
#
#   --contact ADDRESS  where users reach the distributor (a web page or a mail
#                      address), printed in the guide and the version
#                      resource; without it the guide sends them to the page
#                      they downloaded the zip from
#
#   LEADERNOTE_RELEASE_BUILD_DIR   build folder (default build-release)
#   LEADERNOTE_DIST_DIR            folder of the zip (default dist)
#
# The zip is named and dated after the commit, so a checkout with
# uncommitted changes is refused (LEADERNOTE_RELEASE_ALLOW_MODIFIED=1 builds
# it anyway, for trying the scripts; such a zip is no release). Outside a git
# checkout, as from a source archive, SOURCE_DATE_EPOCH must be set.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

contact=""
while (($#)); do
    case "$1" in
        --contact) [ $# -ge 2 ] || { echo "release.sh: --contact needs an address" >&2; exit 2; }
                   contact=$2; shift 2 ;;
        --contact=*) contact=${1#--contact=}; shift ;;
        -h | --help) sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
        *) echo "release.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
    esac
done

# Only the checkout of these sources counts, not one that contains them.
in_checkout=false
if top=$(git -C "$src" rev-parse --show-toplevel 2>/dev/null) && [ "$top" -ef "$src" ]; then
    in_checkout=true
fi
if $in_checkout; then
    changes=$(git -C "$src" status --porcelain)
    if [ -n "$changes" ]; then
        if [ "${LEADERNOTE_RELEASE_ALLOW_MODIFIED:-}" != 1 ]; then
            echo "release.sh: the checkout has uncommitted changes; commit or stash them first:" >&2
            echo "$changes" >&2
            exit 1
        fi
        echo "release.sh: building from uncommitted changes (LEADERNOTE_RELEASE_ALLOW_MODIFIED): not a release" >&2
    fi
fi
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    if ! $in_checkout; then
        echo "release.sh: not a git checkout: set SOURCE_DATE_EPOCH to the release's commit time" >&2
        exit 1
    fi
    SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH

./scripts/setup.sh release
build=${LEADERNOTE_RELEASE_BUILD_DIR:-$src/build-release}
dist=${LEADERNOTE_DIST_DIR:-$src/dist}

# The contact is always given, so a build folder never keeps an earlier one.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DLEADERNOTE_TESTS=OFF -DLEADERNOTE_TOOLS=OFF \
    -DLEADERNOTE_DIST_DIR="$dist" -DLEADERNOTE_CONTACT="$contact" --no-warn-unused-cli >/dev/null
zip=$(sed -n 's/^LEADERNOTE_RELEASE_ZIP:INTERNAL=//p' "$build/CMakeCache.txt")
cmake --build "$build" -j"$(nproc)" --target release_zip
# The check sum users compare with (sha256sum -c, or by eye with Get-FileHash).
(cd "$(dirname "$zip")" && sha256sum "$(basename "$zip")" | tee "$(basename "$zip").sha256")
echo "release: $zip"
