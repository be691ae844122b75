#!/usr/bin/env bash
# The executable must run on a bare Windows: it may import system DLLs only
# (no libstdc++, libgcc or winpthread beside it).
set -euo pipefail
objdump=$1 exe=$2
dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$dlls" ] || { echo "no imports found in $exe"; exit 1; }
bad=0
while read -r dll; do
    case "${dll,,}" in
        kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | imm32.dll | msvcrt.dll | \
            advapi32.dll | shell32.dll | ole32.dll | ucrtbase.dll | api-ms-win-*.dll) ;;
        *) echo "imports $dll"; bad=1 ;;
    esac
done <<<"$dlls"
echo "$dlls" | tr '\n' ' '; echo
exit $bad
