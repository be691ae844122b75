#!/usr/bin/env python3
"""Writes the release zip, the same bytes on every run from the same commit.

    make-zip.py --out ZIP --top FOLDER [--source-dir DIR] [--fill LABEL=VALUE]
                KIND:SRC=NAME ...

Every file goes into FOLDER/ under NAME. KIND "bin" stores the file's bytes;
KIND "text" stores a UTF-8 text as Windows' Notepad expects it: a byte-order
mark and CR LF line ends. --fill puts VALUE after LABEL on the one text line
that starts with LABEL (after its indent), in place of the rest of that line.

Entries are sorted, and every date is the time of SOURCE_DATE_EPOCH, else of
the last commit of DIR, else 1980-01-01, as a clock in Japan shows it
(UTC+9, no daylight saving time): a zip stores local dates without a zone,
and Explorer shows them as they are.

Names are stored in code page 932, which Explorer on a Japanese Windows reads
on every version from 7 on, with their UTF-8 form in an Info-ZIP Unicode Path
field (0x7075) for other unzip programs.
"""
import argparse
import os
import subprocess
import sys
import struct
import time
import zipfile
import zlib

ZIP_EPOCH_MIN = 315532800  # 1980-01-01 00:00, the earliest date a zip holds
JAPAN_OFFSET = 9 * 3600    # Japan Standard Time, UTC+9 all year


def source_date_epoch(source_dir):
    value = os.environ.get("SOURCE_DATE_EPOCH")
    if value:
        return int(value)
    if source_dir:
        try:
            def git(*args):
                return subprocess.run(["git", "-C", source_dir, *args], capture_output=True,
                                      text=True, check=True).stdout.strip()
            # Only the checkout of the sources themselves, not one around them.
            if os.path.realpath(git("rev-parse", "--show-toplevel")) == os.path.realpath(source_dir):
                out = git("log", "-1", "--format=%ct")
                if out:
                    return int(out)
        except (OSError, subprocess.CalledProcessError, ValueError):
            pass
    print("make-zip.py: no SOURCE_DATE_EPOCH and no commit; dating the files 1980-01-01",
          file=sys.stderr)
    return ZIP_EPOCH_MIN


def plain_text(data):
    """A UTF-8 text without byte-order mark, lines ended by LF."""
    text = data.decode("utf-8")
    if text.startswith("\ufeff"):
        text = text[1:]
    return text.replace("\r\n", "\n").replace("\r", "\n")


def windows_text(text):
    return b"\xef\xbb\xbf" + text.replace("\n", "\r\n").encode("utf-8")


class JapaneseNameInfo(zipfile.ZipInfo):
    """An entry whose name is stored in code page 932, without the UTF-8 flag."""

    def _encodeFilenameFlags(self):
        return self.filename.encode("cp932"), self.flag_bits & ~0x800


def fill_line(texts, label, value):
    """Puts value after label on the one line of the texts that starts with label."""
    found = []
    for name, text in texts.items():
        lines = text.split("\n")
        for i, line in enumerate(lines):
            if line.lstrip(" \t\u3000").startswith(label):
                indent = line[:len(line) - len(line.lstrip(" \t\u3000"))]
                lines[i] = indent + label + value
                found.append(name)
        texts[name] = "\n".join(lines)
    if len(found) != 1:
        sys.exit(f"make-zip.py: {len(found)} lines start with {label!r}, want one")


def unicode_path_field(name):
    legacy = name.encode("cp932")
    utf8 = name.encode("utf-8")
    if legacy == utf8:
        return b""
    return struct.pack("<HHBI", 0x7075, 5 + len(utf8), 1, zlib.crc32(legacy)) + utf8


def entry(name, date_time, is_dir=False):
    info = JapaneseNameInfo(name, date_time)
    info.extra = unicode_path_field(name)
    info.create_system = 0  # MS-DOS attributes, the same on every build machine
    info.external_attr = 0x10 if is_dir else 0x20  # directory / archive
    info.compress_type = zipfile.ZIP_STORED if is_dir else zipfile.ZIP_DEFLATED
    return info


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--top", required=True)
    parser.add_argument("--source-dir")
    parser.add_argument("--fill", action="append", default=[], metavar="LABEL=VALUE")
    parser.add_argument("files", nargs="+", metavar="KIND:SRC=NAME")
    args = parser.parse_args()

    local = max(source_date_epoch(args.source_dir) + JAPAN_OFFSET, ZIP_EPOCH_MIN)
    date_time = time.gmtime(local)[:6]
    members, texts = {}, {}
    for arg in args.files:
        kind, _, rest = arg.partition(":")
        src, _, name = rest.rpartition("=")
        if kind not in ("bin", "text") or not src or not name:
            parser.error(f"bad file argument {arg!r}")
        with open(src, "rb") as f:
            data = f.read()
        if kind == "text":
            texts[f"{args.top}/{name}"] = plain_text(data)
        else:
            members[f"{args.top}/{name}"] = data
    for fill in args.fill:
        label, sep, value = fill.partition("=")
        if not sep or not label or any(c in value for c in "\r\n"):
            parser.error(f"bad --fill {fill!r}")
        fill_line(texts, label, value)
    members.update({name: windows_text(text) for name, text in texts.items()})

    tmp = f"{args.out}.{os.getpid()}.tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        z.writestr(entry(args.top + "/", date_time, is_dir=True), b"")
        for name in sorted(members):
            z.writestr(entry(name, date_time), members[name], compresslevel=9)
    os.replace(tmp, args.out)


if __name__ == "__main__":
    main()
