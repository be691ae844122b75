#!/usr/bin/env bash
# Installs what a set of jobs needs, with apt.
#
#   setup.sh           everything the tests need: native, Windows and sanitizer
#                      builds, the renderers, docs. Every listed package is
#                      brought to the version the archive serves today (apt
#                      update, then install of the whole list), so this
#                      machine runs what a machine set up today runs.
#   setup.sh run       only what scripts/run.sh needs to build and show the
#                      command: a compiler, CMake, Qt 6, Xvfb and xdotool, a
#                      Japanese font; installed when missing
#   setup.sh release   only what scripts/release.sh needs: CMake, make, the
#                      mingw-w64 compiler (with windres and strip) and Python;
#                      installed when missing
set -euo pipefail
RUN_PACKAGES=(
  cmake make g++
  qt6-base-dev fonts-ipafont-gothic
  xvfb xdotool x11-utils
)
RELEASE_PACKAGES=(cmake make g++-mingw-w64-x86-64 python3)
TEST_PACKAGES=(
  cmake make g++ pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev fonts-ipafont-gothic libx11-dev
  g++-mingw-w64-x86-64 wine wine64
  clang libclang-rt-14-dev
  xvfb xdotool x11-utils imagemagick locales python3
  doxygen
  chromium
)
upgrade=0
case "${1:-all}" in
  all) PACKAGES=("${TEST_PACKAGES[@]}"); upgrade=1 ;;
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  release) PACKAGES=("${RELEASE_PACKAGES[@]}") ;;
  *) echo "setup.sh: unknown set $1 (all, run or release)" >&2; exit 2 ;;
esac

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

if ((upgrade)); then
  # The whole list, so that an installed package is brought up to date too.
  todo=("${PACKAGES[@]}")
else
  todo=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || todo+=("$p")
  done
fi
if ((${#todo[@]})); then
  if ((upgrade)); then echo "setup.sh: installing or updating: ${todo[*]}"; else echo "setup.sh: installing: ${todo[*]}"; fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${todo[@]}" >/dev/null
fi
if ((upgrade)); then
  # The versions the tests run with, for the log.
  dpkg-query -W -f='  ${Package} ${Version}\n' "${PACKAGES[@]}" 2>/dev/null || true
fi
