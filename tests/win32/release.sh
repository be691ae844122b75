#!/usr/bin/env bash
# Checks of the Windows release.
#
#   release.sh resources TOOL EXE EXPECTED  the resources as Windows reads them
#                                           (TOOL is resources.exe) hold every
#                                           line of EXPECTED, and the manifest
#                                           what it must
#   release.sh zip ZIP EXE VERSION          the zip's entries, their texts'
#                                           form, and the executable in it
#   release.sh reproducible BUILD ZIP       scripts/release.sh, run into fresh
#                                           folders, writes the bytes of ZIP,
#                                           the zip of the build folder BUILD
#
# WINE_RUN: the command that runs a Windows program (default wine); CTest
# gives the unit tests' one, so the shared prefix sees one locale.
set -euo pipefail
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)

resources() {
    local tool=$1 exe=$2 expected=$3 out bad=0 line want
    # shellcheck disable=SC2086  # a command and its arguments
    out=$(${WINE_RUN:-wine} "$tool" "Z:$exe")
    echo "$out"
    while IFS= read -r line; do
        grep -qxF -- "$line" <<<"$out" || { echo "missing: $line"; bad=1; }
    done <"$expected"
    local manifest
    manifest=$(sed -n 's/^Manifest=//p' <<<"$out")
    # Windows 7, 8, 8.1, 10 and 11; no elevation; not DPI-aware.
    for want in '<supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>' \
        '<supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/>' \
        '<supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>' \
        '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
        '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>' \
        '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">false</dpiAware>'; do
        grep -qF -- "$want" <<<"$manifest" || { echo "manifest lacks $want"; bad=1; }
    done
    # The exchange file is in the system's ANSI code page: the manifest must
    # not switch the process to another one.
    if grep -qi '<activeCodePage' <<<"$manifest"; then echo "manifest sets activeCodePage"; bad=1; fi
    return $bad
}

zip_contents() {
    local zip=$1 exe=$2 version=$3
    python3 - "$zip" "$exe" "$version" <<'PY'
import struct, sys, zipfile, zlib
zip_path, exe_path, version = sys.argv[1:]
top = f"leadernote-{version}/"
want = [top] + [top + n for n in
                ("LICENSE.txt", "leadernote.exe", "お読みください.txt", "変更履歴.txt")]
bad = []
def unicode_path(extra):
    """The name in an Info-ZIP Unicode Path field (0x7075), with its CRC."""
    while len(extra) >= 4:
        tag, size = struct.unpack("<HH", extra[:4])
        if tag == 0x7075:
            _, crc = struct.unpack("<BI", extra[4:9])
            return extra[9:4 + size].decode("utf-8"), crc
        extra = extra[4 + size:]
    return None, None

with zipfile.ZipFile(zip_path) as z:
    infos = z.infolist()
    # Names are in code page 932 (Explorer on a Japanese Windows), and in
    # UTF-8 in the Unicode Path field (other unzip programs).
    names = []
    for i in infos:
        if i.flag_bits & 0x800:
            bad.append(f"{i.filename}: name marked as UTF-8")
        raw = i.filename.encode("cp437")
        name = raw.decode("cp932")
        names.append(name)
        utf8, crc = unicode_path(i.extra)
        if any(ord(c) > 127 for c in name) and (utf8 != name or crc != zlib.crc32(raw)):
            bad.append(f"{name}: Unicode Path field {utf8!r}")
    print("\n".join(names))
    if names != want:
        bad.append(f"entries {names}, want {want}")
    if len({i.date_time for i in infos}) != 1:
        bad.append("the entries' dates differ")
    for i, name in zip(infos, names):
        data = z.read(i)
        if name.endswith(".txt"):
            # As Notepad reads it best: byte-order mark, CR LF only.
            if not data.startswith(b"\xef\xbb\xbf"):
                bad.append(f"{name}: no UTF-8 byte-order mark")
            if data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
                bad.append(f"{name}: line ends other than CR LF")
            data.decode("utf-8")
        if name.endswith(".exe") and data != open(exe_path, "rb").read():
            bad.append("leadernote.exe differs from the build's")
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
PY
}

reproducible() {
    local build=$1 zip=$2 tmp rc=0
    # The build's zip anew, dated with the commit as it is now.
    cmake --build "$build" --target release_zip >/dev/null
    tmp=$(mktemp -d)
    LEADERNOTE_RELEASE_BUILD_DIR=$tmp/build LEADERNOTE_DIST_DIR=$tmp/dist \
        "$SOURCE_DIR/scripts/release.sh" >"$tmp/log" 2>&1 || { cat "$tmp/log"; rm -rf "$tmp"; return 1; }
    local second
    second=$tmp/dist/$(basename "$zip")
    sha256sum "$zip" "$second" || rc=1
    cmp "$zip" "$second" || rc=1
    rm -rf "$tmp"
    return $rc
}

cmd=$1; shift
case "$cmd" in
    resources) resources "$@" ;;
    zip) zip_contents "$@" ;;
    reproducible) reproducible "$@" ;;
    *) echo "unknown command $cmd"; exit 2 ;;
esac
