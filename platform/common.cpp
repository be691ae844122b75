// System-independent part of the platform layer: UTF-8 / UTF-16 codecs,
// byte-order-mark detection, line splitting and whole-file text load/save.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include <leadernote/Platform.h>
#include "System.h"

namespace platform {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kHighUnits = 0xFF80FF80FF80FF80ull;   // four UTF-16 units at or above 0x80

// Length of the UTF-8 form of s (lone surrogates count as U+FFFD).
std::size_t Utf8Length(std::u16string_view s) {
    std::size_t n = s.size();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c < 0x80) continue;
        if (c < 0x800) {
            n += 1;
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
                   s[i + 1] <= 0xDFFF) {
            n += 2;   // four bytes for two units
            ++i;
        } else {
            n += 2;
        }
    }
    return n;
}

// Writes the UTF-8 form of s at o (room for Utf8Length(s) bytes); returns the end.
char* EncodeUtf8(char* o, std::u16string_view s) {
    const char16_t* p = s.data();
    const char16_t* const end = p + s.size();
    while (p < end) {
        // ASCII runs are by far the most common case: eight units at a time.
        while (std::endian::native == std::endian::little && end - p >= 8) {
            std::uint64_t lo, hi;
            std::memcpy(&lo, p, 8);
            std::memcpy(&hi, p + 4, 8);
            if ((lo | hi) & kHighUnits) break;
            // Keep the low byte of each unit: four units of a word into four bytes.
            lo = (lo | (lo >> 8)) & 0x0000FFFF0000FFFFull;
            lo = (lo | (lo >> 16)) & 0x00000000FFFFFFFFull;
            hi = (hi | (hi >> 8)) & 0x0000FFFF0000FFFFull;
            hi = (hi | (hi >> 16)) & 0x00000000FFFFFFFFull;
            const std::uint64_t packed = lo | (hi << 32);
            std::memcpy(o, &packed, 8);
            p += 8;
            o += 8;
        }
        if (std::endian::native == std::endian::little && end - p >= 4) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            if (!(w & kHighUnits)) {
                w = (w | (w >> 8)) & 0x0000FFFF0000FFFFull;
                const auto packed = static_cast<std::uint32_t>(w | (w >> 16));
                std::memcpy(o, &packed, 4);
                p += 4;
                o += 4;
            }
        }
        while (p < end && *p < 0x80) *o++ = static_cast<char>(*p++);
        // A run of other characters (Japanese text, mostly three bytes each).
        while (p < end && *p >= 0x80) {
            char32_t c = *p++;
            if (c < 0x800) {
                *o++ = static_cast<char>(0xC0 | (c >> 6));
                *o++ = static_cast<char>(0x80 | (c & 0x3F));
                continue;
            }
            if (c >= 0xD800 && c <= 0xDFFF) {
                if (c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
                    *o++ = static_cast<char>(0xF0 | (c >> 18));
                    *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                    *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                    *o++ = static_cast<char>(0x80 | (c & 0x3F));
                    continue;
                }
                c = kReplacement;
            }
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return o;
}

// Decodes UTF-8 at o (room for s.size() units: never more units than bytes);
// returns the end. Each maximal invalid subsequence (stray continuation byte,
// bad lead byte, overlong form, encoded surrogate, value above U+10FFFF,
// sequence cut short) becomes one U+FFFD and decoding goes on after it.
char16_t* DecodeUtf8(char16_t* o, std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* const end = p + s.size();
    while (p < end) {
        // ASCII, eight bytes at a time where possible.
        while (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            if (w & kHighBits) break;
            for (int i = 0; i < 8; ++i) o[i] = p[i];
            o += 8;
            p += 8;
        }
        while (p < end && *p < 0x80) *o++ = *p++;
        if (p == end) break;
        const unsigned char b0 = *p;
        int need;           // continuation bytes that follow the lead byte
        char32_t c;
        unsigned char lo = 0x80, hi = 0xBF;   // allowed range of the second byte
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1; c = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2; c = b0 & 0x0F;
            if (b0 == 0xE0) lo = 0xA0;        // overlong
            if (b0 == 0xED) hi = 0x9F;        // surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3; c = b0 & 0x07;
            if (b0 == 0xF0) lo = 0x90;        // overlong
            if (b0 == 0xF4) hi = 0x8F;        // above U+10FFFF
        } else {
            *o++ = kReplacement;              // 80..C1, F5..FF
            ++p;
            continue;
        }
        ++p;
        bool ok = true;
        for (int i = 0; i < need; ++i) {
            if (p == end) { ok = false; break; }
            const unsigned char b = *p;
            if (i == 0 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) { ok = false; break; }
            c = (c << 6) | (b & 0x3F);
            ++p;
        }
        if (!ok) {
            *o++ = kReplacement;              // the offending byte is read again
            continue;
        }
        if (c < 0x10000) {
            *o++ = static_cast<char16_t>(c);
        } else {
            c -= 0x10000;
            *o++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return o;
}

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    const std::size_t units = bytes.size() / 2;
    std::u16string out(units + bytes.size() % 2, u'\0');
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    char16_t* o = out.data();
    for (std::size_t i = 0; i < units; ++i, p += 2) {
        const char16_t u = bigEndian ? static_cast<char16_t>((p[0] << 8) | p[1])
                                     : static_cast<char16_t>(p[0] | (p[1] << 8));
        if (u == 0) {                         // a NUL character ends the text
            out.resize(i);
            return out;
        }
        *o++ = u;
    }
    if (bytes.size() % 2 != 0) *o = kReplacement;   // an odd byte at the end
    return out;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out(Utf8Length(s), '\0');
    EncodeUtf8(out.data(), s);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out(s.size(), u'\0');
    out.resize(DecodeUtf8(out.data(), s) - out.data());
    return out;
}

std::u16string DecodeText(std::string_view bytes, TextEncoding& enc) {
    auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (starts("\xEF\xBB\xBF")) {
        enc = TextEncoding::Utf8Bom;
        bytes.remove_prefix(3);
    } else if (starts("\xFF\xFE")) {
        enc = TextEncoding::Utf16LE;
        return DecodeUtf16(bytes.substr(2), false);
    } else if (starts("\xFE\xFF")) {
        enc = TextEncoding::Utf16BE;
        return DecodeUtf16(bytes.substr(2), true);
    } else {
        enc = TextEncoding::Ansi;
    }
    // In UTF-8 and in the ANSI code pages a zero byte is always the NUL
    // character (it is never the second byte of a double-byte character).
    if (const void* nul = std::memchr(bytes.data(), 0, bytes.size()))
        bytes = bytes.substr(0, static_cast<const char*>(nul) - bytes.data());
    return enc == TextEncoding::Utf8Bom ? Utf8ToUtf16(bytes) : AnsiToUtf16(bytes);
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
    // Count first so that the vector is allocated once.
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n' || (c == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))) ++count;
    }
    if (!text.empty() && text.back() != u'\n' && text.back() != u'\r') ++count;

    std::vector<std::u16string> lines;
    lines.reserve(count);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\n' && c != u'\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

bool WriteWholeFile(const std::u16string& path, std::string_view bytes) {
    bool given = false;
    return WriteWholeFileFrom(path, [&](std::string_view& piece) {
        piece = given ? std::string_view() : bytes;
        given = true;
        return true;
    });
}

bool LoadTextLines(const std::u16string& path, std::vector<std::u16string>& lines,
                   TextEncoding& enc) {
    std::u16string text;
    {
        // The file's bytes go before the lines are made: a large file then
        // never has its bytes, its text and its lines in memory at once.
        std::string bytes;
        if (!ReadWholeFile(path, bytes)) return false;
        text = DecodeText(bytes, enc);
    }
    lines = SplitLines(text);
    return true;
}

bool SaveTextLines(const std::u16string& path, const std::u16string* lines, std::size_t count,
                   SaveEncoding enc) {
    // One pass over the lines, encoded a block at a time into one small
    // buffer: a large file needs no copy of its own size in memory.
    constexpr std::size_t kBlock = 1u << 18;
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    bool mark = enc == SaveEncoding::Utf8Bom || AnsiCodePageIsUtf8();
    std::size_t next = 0;
    std::string buf;
    if (enc == SaveEncoding::Utf8Bom) {
        // A small file (the settings, a short answer) gets a buffer of its
        // own size rather than a whole block to clear and fault in.
        std::size_t most = kMark.size();
        for (std::size_t i = 0; i < count && most < kBlock; ++i) most += 3 * lines[i].size() + 2;
        buf.resize(std::min(most, kBlock));
        return WriteWholeFileFrom(path, [&](std::string_view& piece) {
            std::size_t used = 0;
            if (mark) {
                std::memcpy(buf.data(), kMark.data(), kMark.size());
                used = kMark.size();
                mark = false;
            }
            while (next < count) {
                const std::u16string& line = lines[next];
                const std::size_t most = 3 * line.size() + 2;   // at most 3 bytes per unit
                if (used + most > buf.size()) {
                    if (used > 0) break;
                    buf.resize(most);   // one line larger than the block
                }
                used = static_cast<std::size_t>(EncodeUtf8(buf.data() + used, line) - buf.data());
                buf[used++] = '\r';
                buf[used++] = '\n';
                ++next;
            }
            piece = {buf.data(), used};
            return true;
        });
    }
    // The code page conversion takes whole lines, a batch at a time.
    std::u16string text;
    return WriteWholeFileFrom(path, [&](std::string_view& piece) {
        text.clear();
        while (next < count && (text.empty() || text.size() + lines[next].size() + 2 <= kBlock / 16)) {
            text += lines[next];
            text += u"\r\n";
            ++next;
        }
        buf = Utf16ToAnsi(text);
        // Every batch holds at least a line end: nothing back means the
        // conversion failed, and the batches already written must not stay.
        if (!text.empty() && buf.empty()) return false;
        if (mark) {
            buf.insert(0, kMark);
            mark = false;
        }
        piece = buf;
        return true;
    });
}

namespace {

std::function<bool()>& EscapeHook() {
    static std::function<bool()> hook;
    return hook;
}

char16_t& SeparatorOverride() {
    static char16_t sep = 0;
    return sep;
}

}  // namespace

char16_t DecimalSeparator() {
    if (const char16_t sep = SeparatorOverride()) return sep;
    static const char16_t user = system::ReadUserDecimalSeparator();
    return user;
}

void OverrideDecimalSeparator(char16_t sep) { SeparatorOverride() = sep; }

bool EscapeKeyDown() {
    if (const auto& hook = EscapeHook()) return hook();
    return system::EscapeKeyDown();
}

void SetEscapeKeyHook(std::function<bool()> hook) { EscapeHook() = std::move(hook); }

}  // namespace platform
