# Sourced: a quiet, project-local Wine prefix, initialised once.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEPREFIX="${WINEPREFIX:-$PWD/build-win/wineprefix}"
export WINEARCH=win64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  echo "initialising the Wine prefix (once)"
  wineboot --init >/dev/null 2>&1 || true
  wineserver -w || true
fi
