#!/usr/bin/env bash
# Installs what the build and the tests need, with apt, when it is missing.
#
#   setup.sh           everything: native, Windows and sanitizer builds, tests, docs
#   setup.sh release   only what scripts/release.sh needs: CMake, make, the
#                      mingw-w64 compiler (with windres and strip) and Python
set -euo pipefail
RELEASE_PACKAGES=(cmake make g++-mingw-w64-x86-64 python3)
PACKAGES=(
  cmake make g++ pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev fonts-ipafont-gothic libx11-dev
  g++-mingw-w64-x86-64 wine wine64
  clang libclang-rt-14-dev
  xvfb xdotool x11-utils imagemagick locales python3
  doxygen
  chromium
)
case "${1:-all}" in
  all) ;;
  release) PACKAGES=("${RELEASE_PACKAGES[@]}") ;;
  *) echo "setup.sh: unknown set $1 (all or release)" >&2; exit 2 ;;
esac
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
