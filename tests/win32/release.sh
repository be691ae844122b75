#!/usr/bin/env bash
# Checks of the Windows release.
#
#   release.sh resources TOOL EXE EXPECTED  the resources as Windows reads them
#                                           (TOOL is resources.exe) hold every
#                                           line of EXPECTED, and the manifest
#                                           what it must
#   release.sh stripped EXE                 EXE has no symbol table and no
#                                           debug sections
#   release.sh zip BUILD ZIP EXE VERSION    the zip of the build folder BUILD,
#                                           written anew: its entries, their
#                                           date in Japanese time, their
#                                           texts' form, the executable in
#                                           it, the change log's version
#   release.sh reproducible BUILD ZIP TOOL  scripts/release.sh, run into fresh
#                                           folders, writes the bytes of ZIP;
#                                           with --contact, the address is in
#                                           the guide and the resources (TOOL
#                                           is resources.exe), and without it
#                                           the first bytes come back
#   release.sh refuses-modified             scripts/release.sh refuses a
#                                           checkout with uncommitted changes
#
# WINE_RUN: the command that runs a Windows program (default wine); CTest
# gives the unit tests' one, so the shared prefix sees one locale.
set -euo pipefail
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
# The label of the guide's contact line (indented in the guide), as CMake
# fills it in.
CONTACT_LABEL="連絡先："
tmp=""
trap 'rm -rf "$tmp"' EXIT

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

stripped() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
assert data[pe:pe + 4] == b"PE\0\0", "not a PE file"
sections, _, symtab, symbols, optional = struct.unpack_from("<HIIIH", data, pe + 6)
bad = []
if symtab or symbols:
    bad.append(f"symbol table at {symtab:#x} with {symbols} symbols")
first = pe + 24 + optional
names = [data[first + 40 * i:first + 40 * i + 8].rstrip(b"\0").decode("latin-1")
         for i in range(sections)]
print(" ".join(names))
# Long section names such as .debug_info live in the string table as "/4".
bad += [f"section {n}" for n in names if n.startswith((".debug", "/"))]
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
PY
}

# The commit time that make-zip.py dates the zip with.
source_epoch() {
    if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then echo "$SOURCE_DATE_EPOCH"; return; fi
    git -C "$SOURCE_DIR" log -1 --format=%ct 2>/dev/null || echo 315532800
}

zip_contents() {
    local build=$1 zip=$2 exe=$3 version=$4
    # Anew, dated with the commit as it is now.
    cmake --build "$build" --target release_zip >/dev/null
    python3 - "$zip" "$exe" "$version" "$(source_epoch)" "$CONTACT_LABEL" <<'PY'
import re, struct, sys, time, zipfile, zlib
zip_path, exe_path, version, epoch, contact_label = sys.argv[1:]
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
    # Explorer shows a zip's dates as they are: they are Japanese time
    # (UTC+9), to the two seconds a zip keeps.
    y, mo, d, h, mi, s = time.gmtime(max(int(epoch) + 9 * 3600, 315532800))[:6]
    want_date = (y, mo, d, h, mi, s // 2 * 2)
    for i in infos:
        if i.date_time != want_date:
            bad.append(f"{i.filename}: dated {i.date_time}, want {want_date}")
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
        text = data.decode("utf-8-sig").replace("\r\n", "\n") if name.endswith(".txt") else ""
        if name.endswith("お読みください.txt"):
            # Built without an address: the line sends users to the download page.
            lines = [l for l in text.split("\n") if l.lstrip(" \u3000").startswith(contact_label)]
            if len(lines) != 1 or "ダウンロードしたページ" not in lines[0]:
                bad.append(f"guide's contact lines: {lines}")
        if name.endswith("変更履歴.txt"):
            # The newest entry is this version, with its release date.
            m = re.search(r"^(\S+)（\d{4}年\d{1,2}月\d{1,2}日）$", text, re.M)
            if not m or m.group(1) != version:
                bad.append(f"change log's newest entry {m and m.group(0)!r}, want {version} with a date")
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
PY
}

# scripts/release.sh into the folders of $tmp, with the arguments given. A
# checkout with uncommitted changes is allowed here: the bytes must agree all
# the same.
release_into() {
    LEADERNOTE_RELEASE_ALLOW_MODIFIED=1 LEADERNOTE_RELEASE_BUILD_DIR=$tmp/build \
        LEADERNOTE_DIST_DIR=$tmp/dist "$SOURCE_DIR/scripts/release.sh" "$@" >"$tmp/log" 2>&1 ||
        { cat "$tmp/log"; return 1; }
}

# The file of ZIP whose name ends in NAME, on standard output (the names are
# in code page 932).
zip_member() {
    python3 -c 'import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
name = lambda i: i.filename.encode("cp437").decode("cp932")
sys.stdout.buffer.write(z.read(next(i for i in z.infolist() if name(i).endswith(sys.argv[2]))))' "$@"
}

reproducible() {
    local build=$1 zip=$2 tool=$3 rc=0 address="https://example.org/leadernote/?a=1&b=\"2\""
    # The build's zip anew, dated with the commit as it is now.
    cmake --build "$build" --target release_zip >/dev/null
    tmp=$(mktemp -d)
    release_into || return 1
    local second=$tmp/dist/$(basename "$zip")
    sha256sum "$zip" "$second" || rc=1
    cmp "$zip" "$second" || rc=1

    # With an address: the guide's contact line and the resources' comments
    # carry it, and nothing else in the guide changes.
    cp "$second" "$tmp/plain.zip"
    release_into --contact "$address" || return 1
    zip_member "$tmp/plain.zip" .exe >"$tmp/plain.exe"
    zip_member "$second" .exe >"$tmp/contact.exe"
    diff <(zip_member "$tmp/plain.zip" お読みください.txt) <(zip_member "$second" お読みください.txt) \
        >"$tmp/guide.diff" || true
    cat "$tmp/guide.diff"
    if [ "$(grep -c '^[<>]' "$tmp/guide.diff")" != 2 ] ||
        ! grep -qxF "> 　$CONTACT_LABEL$address"$'\r' "$tmp/guide.diff"; then
        echo "the guide does not carry the address on its contact line alone"; rc=1
    fi
    # shellcheck disable=SC2086  # a command and its arguments
    for exe in plain contact; do
        ${WINE_RUN:-wine} "$tool" "Z:$tmp/$exe.exe" | grep '^Comments=' >"$tmp/$exe.comments"
    done
    grep -qxF "Comments=(missing)" "$tmp/plain.comments" || { cat "$tmp/plain.comments"; rc=1; }
    grep -qxF "Comments=$CONTACT_LABEL$address" "$tmp/contact.comments" ||
        { cat "$tmp/contact.comments"; rc=1; }

    # Without it again, the same build folder gives the first bytes.
    release_into || return 1
    cmp "$zip" "$second" || rc=1
    return $rc
}

# A clone of the checkout with the release script as it is now, changed in a
# tracked file and then by a new one: the script must stop before building.
refuses_modified() {
    if ! git -C "$SOURCE_DIR" rev-parse --git-dir >/dev/null 2>&1; then
        echo "not a git checkout"; return 77
    fi
    tmp=$(mktemp -d)
    git clone -q "$SOURCE_DIR" "$tmp/src"
    cp "$SOURCE_DIR/scripts/release.sh" "$tmp/src/scripts/release.sh"
    git -C "$tmp/src" -c user.name=test -c user.email=test@invalid commit -q --allow-empty -am "release.sh under test"
    # Should the script go on, it installs and builds nothing: these stand in
    # for the tools it would call.
    mkdir "$tmp/bin"
    local tool
    for tool in cmake apt-get sudo; do
        printf '#!/bin/sh\necho "%s called" >&2; exit 1\n' "$tool" >"$tmp/bin/$tool"
        chmod +x "$tmp/bin/$tool"
    done
    local rc=0 change
    for change in "echo >>README.md" "touch new-file.txt"; do
        (cd "$tmp/src" && eval "$change")
        if (cd "$tmp/src" && PATH=$tmp/bin:$PATH ./scripts/release.sh) >"$tmp/log" 2>&1; then
            echo "$change: release.sh went on"; rc=1
        elif ! grep -q "uncommitted changes" "$tmp/log"; then
            echo "$change: release.sh failed otherwise:"; cat "$tmp/log"; rc=1
        fi
        [ ! -e "$tmp/src/build-release" ] || { echo "$change: release.sh began to build"; rc=1; }
        git -C "$tmp/src" checkout -q -- . && git -C "$tmp/src" clean -qfd
    done
    return $rc
}

cmd=$1; shift
case "$cmd" in
    resources) resources "$@" ;;
    stripped) stripped "$@" ;;
    zip) zip_contents "$@" ;;
    reproducible) reproducible "$@" ;;
    refuses-modified) refuses_modified ;;
    *) echo "unknown command $cmd"; exit 2 ;;
esac
