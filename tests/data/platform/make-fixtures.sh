#!/usr/bin/env bash
# Writes the fixture files of platform_test byte for byte (run from anywhere).
set -euo pipefail
cd "$(dirname "$0")"
ja=$'引出注釈\r\n文字 ｱｲ 𠮷\r\nhq'

{ printf '\xEF\xBB\xBF'; printf '%s' "$ja"; } > utf8bom.txt
{ printf '\xFF\xFE'; printf '%s' "$ja" | iconv -f UTF-8 -t UTF-16LE; } > utf16le.txt
{ printf '\xFE\xFF'; printf '%s' "$ja" | iconv -f UTF-8 -t UTF-16BE; } > utf16be.txt
# No mark: code page 932, with characters that plain Shift_JIS maps otherwise.
printf '%s' $'引出注釈\r\nｱｲ ～①\r\n' | iconv -f UTF-8 -t CP932 > cp932.txt
printf 'a\r\nb\nc\rd\r\r\ne\n\nf' > lineends.txt
printf 'hq\r\nab\0cd\r\nef' > ends-at-nul.txt
# A lead byte of code page 932 right before a line break.
printf 'A\x82\nB' > lead-before-lf.txt
# Lone lead byte, stray continuation byte, encoded surrogate, bad lead byte,
# overlong form, value above U+10FFFF, sequence cut short at the end.
printf '\xEF\xBB\xBFa\xC3b\x80c\xED\xA0\x80d\xF8e\xE0\x80\xAFf\xF4\x90\x80\x80g\xE3\x81' > bad-utf8.txt
printf '\xFF\xFEA\0B\0C' > odd-utf16le.txt
