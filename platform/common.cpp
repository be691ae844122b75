// System-independent part of the platform layer: UTF-8 / UTF-16 codecs,
// byte-order-mark detection, line splitting and whole-file text load/save.

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
// The SSE2 fast paths (every x86-64); a build with LEADERNOTE_SCALAR_ONLY
// compiles the scalar ones in their place, so that the tests can run them.
#if defined(__SSE2__) && !defined(LEADERNOTE_SCALAR_ONLY)
#define LN_SSE2 1
#include <emmintrin.h>
#endif

#include <leadernote/Platform.h>
#include <leadernote/TestHooks.h>
#include "PlatformInternal.h"
#include "System.h"

namespace leadernote::platform {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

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
            n += 2;  // four bytes for two units
            ++i;
        } else {
            n += 2;
        }
    }
    return n;
}

}  // namespace

// Writes the UTF-8 form of s at o (room for Utf8Length(s) bytes); returns the end.
char* EncodeUtf8(char* o, std::u16string_view s) {
    const char16_t* p = s.data();
    const char16_t* const end = p + s.size();
    while (p < end) {
        // ASCII runs are by far the most common case: sixteen units at a
        // time where the processor has SSE2 (every x86-64), else one by one.
#ifdef LN_SSE2
        const __m128i highUnits = _mm_set1_epi16(static_cast<short>(0xFF80));
        while (end - p >= 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
            const __m128i high = _mm_and_si128(_mm_or_si128(a, b), highUnits);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(a, b));
            p += 16;
            o += 16;
        }
        // The last few units of a longer text: the sixteen that end the text,
        // overlapping units already written (with the same bytes).
        if (end - p < 16 && end - s.data() >= 16 && p != end) {
            const char16_t* const q = end - 16;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 8));
            const __m128i high = _mm_and_si128(_mm_or_si128(a, b), highUnits);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o - (p - q)), _mm_packus_epi16(a, b));
                o += end - p;
                p = end;
                break;
            }
        }
#endif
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

namespace {

// Decodes UTF-8 at o (room for s.size() units: never more units than bytes);
// returns the end. Each maximal invalid subsequence (stray continuation byte,
// bad lead byte, overlong form, encoded surrogate, value above U+10FFFF,
// sequence cut short) becomes one U+FFFD and decoding goes on after it.
char16_t* DecodeUtf8(char16_t* o, std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* const end = p + s.size();
    while (p < end) {
#ifdef LN_SSE2
        // ASCII, sixteen bytes at a time where the processor has SSE2.
        while (end - p >= 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (_mm_movemask_epi8(b) != 0) break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(b, _mm_setzero_si128()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(b, _mm_setzero_si128()));
            o += 16;
            p += 16;
        }
#endif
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
        int need;  // continuation bytes that follow the lead byte
        char32_t c;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1;
            c = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2;
            c = b0 & 0x0F;
            if (b0 == 0xE0) lo = 0xA0;  // overlong
            if (b0 == 0xED) hi = 0x9F;  // surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3;
            c = b0 & 0x07;
            if (b0 == 0xF0) lo = 0x90;  // overlong
            if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
        } else {
            *o++ = kReplacement;  // 80..C1, F5..FF
            ++p;
            continue;
        }
        ++p;
        bool ok = true;
        for (int i = 0; i < need; ++i) {
            if (p == end) {
                ok = false;
                break;
            }
            const unsigned char b = *p;
            if (i == 0 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) {
                ok = false;
                break;
            }
            c = (c << 6) | (b & 0x3F);
            ++p;
        }
        if (!ok) {
            *o++ = kReplacement;  // the offending byte is read again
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

namespace {

// Bytes handed to the decoder at a time: the decoded piece stays in the cache.
constexpr std::size_t kPieceBytes = 1u << 16;

// Where a piece that should end near `want` ends: just after the last line end
// at or before `want`, else after the first one past it, else at the end. A CR
// LF pair is never cut. unit(i) gives the i-th of `count` code units.
template <typename Unit>
std::size_t CutAfterLineEnd(std::size_t count, std::size_t want, Unit unit) {
    if (want >= count) return count;
    auto after = [&](std::size_t i) {
        return unit(i) == u'\r' && i + 1 < count && unit(i + 1) == u'\n' ? i + 2 : i + 1;
    };
    for (std::size_t i = want; i-- > 0;) {
        const char16_t c = unit(i);
        if (c == u'\n') return i + 1;
        if (c == u'\r') return after(i);
    }
    for (std::size_t i = want; i < count; ++i) {
        const char16_t c = unit(i);
        if (c == u'\n' || c == u'\r') return after(i);
    }
    return count;
}

// Decodes bytes in the ANSI code page, appending to out. A lead byte right
// before a CR or LF byte is decoded on its own: a line-break byte is never
// the second byte of a character, so the line break always stays one
// (the Windows conversion would otherwise take it as the lead byte's partner).
void AppendAnsi(std::string_view bytes, std::u16string& out) {
    const auto* const base = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t from = 0;
    for (std::size_t i = 0; i < n;) {
        if (base[i] < 0x80) {
            ++i;
            continue;
        }
        if (!system::IsAnsiLeadByte(base[i]) || i + 1 == n) {
            ++i;
            continue;
        }
        if (base[i + 1] == '\r' || base[i + 1] == '\n') {
            out += AnsiToUtf16(bytes.substr(from, i + 1 - from));
            from = i + 1;
        }
        i += 2;
    }
    if (from < n) out += from == 0 ? AnsiToUtf16(bytes) : AnsiToUtf16(bytes.substr(from));
}

// The encoding that the byte-order mark at the start of bytes names (the ANSI
// code page without one); returns the mark's length.
std::size_t ReadMark(std::string_view bytes, TextEncoding& enc) {
    static constexpr struct {
        std::string_view mark;
        TextEncoding enc;
    } kMarks[] = {{"\xFF\xFE", TextEncoding::Utf16LE},
                  {"\xFE\xFF", TextEncoding::Utf16BE},
                  {"\xEF\xBB\xBF", TextEncoding::Utf8Bom}};
    for (const auto& m : kMarks) {
        if (bytes.starts_with(m.mark)) {
            enc = m.enc;
            return m.mark.size();
        }
    }
    enc = TextEncoding::Ansi;
    return 0;
}

// How many of the bytes (UTF-8 or the ANSI code page) belong to the text: a
// zero byte there is always the NUL character, which ends it (it is never the
// second byte of a double-byte character).
std::size_t TextLength8(std::string_view bytes) {
    const void* nul = std::memchr(bytes.data(), 0, bytes.size());
    return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()) : bytes.size();
}

}  // namespace

void DecodeLines8(std::string_view bytes, bool utf8, std::u16string& out) {
    if (utf8) {
        out.resize(bytes.size());
        out.resize(static_cast<std::size_t>(DecodeUtf8(out.data(), bytes) - out.data()));
    } else {
        out.clear();
        AppendAnsi(bytes, out);
    }
}

namespace {

// Decodes the first piece of whole lines of `rest` (UTF-8, else the ANSI code
// page) and hands it to `take`; returns the bytes it took. Pieces end after a
// line-break byte, which never stands inside a character: each piece decodes
// exactly as it would within the whole.
std::size_t DecodePiece8(std::string_view rest, bool utf8, std::u16string& piece,
                         const std::function<void(std::u16string_view piece)>& take) {
    const std::size_t len =
        CutAfterLineEnd(rest.size(), kPieceBytes, [&](std::size_t i) { return char16_t(rest[i]); });
    DecodeLines8(rest.substr(0, len), utf8, piece);
    take(piece);
    return len;
}

// DecodeTextPieces on the bytes, which lie in *owned when the caller handed
// them over: then the part already decoded is released now and then (the
// rest moved into a smaller string once the used part is half its size).
void DecodePieces(std::string_view bytes, std::string* owned, TextEncoding& enc,
                  const std::function<void(std::u16string_view piece)>& take) {
    constexpr std::size_t kReleaseFrom = 1u << 18;
    auto release = [&](std::size_t& at) {
        if (!owned || at < kReleaseFrom || at < (bytes.size() - at) / 2) return;
        std::string rest;
        rest.reserve(bytes.size() - at);
        AdviseLargeBlock(rest.data(), rest.capacity());
        rest.append(bytes.substr(at));
        *owned = std::move(rest);
        bytes = *owned;
        at = 0;
    };
    std::u16string piece;
    bytes.remove_prefix(ReadMark(bytes, enc));
    if (enc == TextEncoding::Utf16LE || enc == TextEncoding::Utf16BE) {
        const bool big = enc == TextEncoding::Utf16BE;
        auto unit = [&bytes, big](std::size_t i) {
            const auto* const p = reinterpret_cast<const unsigned char*>(bytes.data()) + 2 * i;
            return big ? static_cast<char16_t>((p[0] << 8) | p[1])
                       : static_cast<char16_t>(p[0] | (p[1] << 8));
        };
        // A NUL character ends the text; an odd byte at the end is one replacement.
        std::size_t units = bytes.size() / 2;
        bool odd = bytes.size() % 2 != 0;
        for (std::size_t i = 0; i < units; ++i) {
            if (unit(i) == 0) {
                units = i;
                odd = false;
                break;
            }
        }
        bytes = bytes.substr(0, 2 * units + (odd ? 1 : 0));
        for (std::size_t at = 0; at < units;) {
            const std::size_t end = at +
                CutAfterLineEnd(units - at, kPieceBytes / 2, [&](std::size_t i) { return unit(at + i); });
            piece.resize(end - at);
            for (std::size_t i = at; i < end; ++i) piece[i - at] = unit(i);
            if (end == units && odd) piece.push_back(kReplacement);
            take(piece);
            std::size_t used = 2 * end;
            release(used);
            units -= end - used / 2;
            at = used / 2;
        }
        if (units == 0 && odd) take(std::u16string_view(&kReplacement, 1));
        return;
    }
    const bool utf8 = enc == TextEncoding::Utf8Bom;
    bytes = bytes.substr(0, TextLength8(bytes));
    for (std::size_t at = 0; at < bytes.size();) {
        at += DecodePiece8(bytes.substr(at), utf8, piece, take);
        release(at);
    }
}

}  // namespace

void DecodeTextPieces(std::string_view bytes, TextEncoding& enc,
                      const std::function<void(std::u16string_view piece)>& take) {
    DecodePieces(bytes, nullptr, enc, take);
}

void DecodeTextPieces(std::string&& bytes, TextEncoding& enc,
                      const std::function<void(std::u16string_view piece)>& take) {
    std::string owned = std::move(bytes);
    DecodePieces(owned, &owned, enc, take);
}

std::u16string DecodeText(std::string_view bytes, TextEncoding& enc) {
    std::u16string text;
    DecodeTextPieces(bytes, enc, [&](std::u16string_view piece) {
        if (text.empty()) text.reserve(bytes.size());  // never more units than bytes, mark aside
        text += piece;
    });
    return text;
}

const char16_t* FindLineBreak(const char16_t* p, const char16_t* end) {
#ifdef LN_SSE2
    // Eight units at a time: lines are some tens of units long.
    const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n');
    for (; end - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)));
        if (hits) return p + std::countr_zero(static_cast<unsigned>(hits)) / 2;
    }
#endif
    while (p != end && *p != u'\n' && *p != u'\r') ++p;
    return p;
}

const char* FindLineBreak(const char* p, const char* end) {
#ifdef LN_SSE2
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (hits) return p + std::countr_zero(static_cast<unsigned>(hits));
    }
#endif
    while (p != end && *p != '\n' && *p != '\r') ++p;
    return p;
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
    // Count first so that the vector is allocated once.
    std::size_t count = 0;
    ForEachLine(text, [&count](std::u16string_view) { ++count; });
    std::vector<std::u16string> lines;
    lines.reserve(count);
    ForEachLine(text, [&lines](std::u16string_view line) { lines.emplace_back(line); });
    return lines;
}

namespace {

// What this process last found under each name it read or saved: a failed
// save that removes the old file removes only that one, never a file that
// another process put there meanwhile.
class FoundFiles {
public:
    void Note(const std::u16string& path, const system::FileIdentity& id) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (id.known) ids_[path] = id;
        else ids_.erase(path);
    }
    bool Find(const std::u16string& path, system::FileIdentity& id) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto it = ids_.find(path);
        if (it == ids_.end()) return false;
        id = it->second;
        return true;
    }

private:
    std::mutex mutex_;
    std::map<std::u16string, system::FileIdentity> ids_;
};

FoundFiles& Found() {
    static FoundFiles found;
    return found;
}

// One save of a whole file (the rules are WriteWholeFileFrom()'s).
class WholeSave {
public:
    WholeSave(const std::u16string& path, FailedSave onFailure)
        : path_(path), target_(system::SaveTarget(path)), onFailure_(onFailure) {
        if (onFailure_ == FailedSave::RemoveOld && !Found().Find(path_, seen_))
            seen_ = system::IdentityOf(target_);
    }

    // Writes the pieces; false, after Fail(), when the file could not be saved.
    bool Run(const std::function<bool(std::string_view& piece)>& next) {
        if (!system::MayReplace(target_)) return Fail();
        system::FileWriter file;
        if (file.CreateBeside(target_, temp_)) {
            if (!Write(file, next)) return Fail();
            // The new file keeps its identity through the rename.
            const system::FileIdentity made = system::IdentityOf(temp_);
            if (!system::ReplaceWith(temp_, target_)) return Fail();
            temp_.clear();
            Found().Note(path_, made);
            return true;
        }
        // A folder that takes no new file: the old rule of writing into the
        // file itself, where the old file may be lost.
        if (onFailure_ == FailedSave::KeepOld || !file.Open(target_)) return Fail();
        inPlace_ = true;
        if (!Write(file, next)) return Fail();
        Found().Note(path_, system::IdentityOf(target_));
        return true;
    }

    // Clears up after a failure (also one that threw): the new file goes, and
    // the old one too where the rule says so and it is the one this process
    // found. Only the first call does anything. Returns false.
    bool Fail() {
        if (failed_) return false;
        failed_ = true;
        if (!temp_.empty()) RemoveFile(temp_);
        if (onFailure_ == FailedSave::RemoveOld) {
            // In place, the file is this process's own half-written one.
            const bool ours = inPlace_ || (seen_.known && system::IdentityOf(target_) == seen_);
            if (ours && RemoveFile(target_)) Found().Note(path_, {});
        }
        return false;
    }

private:
    // Writes every piece and closes the file. Whatever stops the writing
    // early, the file keeps none of the bytes: it is emptied while still
    // open, since removing it afterwards may be denied.
    static bool Write(system::FileWriter& file, const std::function<bool(std::string_view& piece)>& next) {
        bool ok = true;
        try {
            std::string_view piece;
            while ((ok = next(piece)) && !piece.empty() && (ok = file.Write(piece))) {}
        } catch (...) {
            file.Discard();
            throw;
        }
        if (!ok) {
            file.Discard();
            return false;
        }
        return file.Close();
    }

    std::u16string path_, target_;
    FailedSave onFailure_;
    system::FileIdentity seen_;  // the old file this process found (RemoveOld)
    std::u16string temp_;        // the new file while it has a name of its own
    bool inPlace_ = false;
    bool failed_ = false;
};

// Runs save(s) for a WholeSave s of path; an exception fails the save and is passed on.
template <typename Body>
bool Saving(const std::u16string& path, FailedSave onFailure, Body&& body) {
    WholeSave save(path, onFailure);
    try {
        return body(save);
    } catch (...) {
        save.Fail();
        throw;
    }
}

}  // namespace

bool WriteWholeFileFrom(const std::u16string& path, const std::function<bool(std::string_view& piece)>& next,
                        FailedSave onFailure) {
    return Saving(path, onFailure, [&](WholeSave& save) { return save.Run(next); });
}

bool WriteWholeFile(const std::u16string& path, std::string_view bytes, FailedSave onFailure) {
    bool given = false;
    return WriteWholeFileFrom(
        path,
        [&](std::string_view& piece) {
            piece = given ? std::string_view() : bytes;
            given = true;
            return true;
        },
        onFailure);
}

namespace {

// Reads the open file from its start until its end or until more than `limit`
// bytes are read (the one byte past the limit tells that the file goes on).
bool ReadUpTo(system::FileReader& file, std::size_t limit, std::string& bytes) {
    std::string data;
    const std::size_t hint = file.SizeHint();
    data.reserve(std::min(hint ? hint + 1 : 4096, limit + 1));
    AdviseLargeBlock(data.data(), data.capacity());
    data.resize(std::min(data.capacity(), limit + 1));
    std::size_t used = 0;
    for (;;) {
        if (used == data.size()) data.resize(std::min(data.size() * 2, limit + 1));
        const std::ptrdiff_t n = file.Read(data.data() + used, data.size() - used);
        if (n < 0) return false;
        used += static_cast<std::size_t>(n);
        if (n == 0 || used > limit) break;
    }
    data.resize(used);
    bytes = std::move(data);
    return true;
}

}  // namespace

namespace {

// Opens the file to read and notes which file it is.
bool OpenToRead(system::FileReader& file, const std::u16string& path) {
    if (!file.Open(path)) return false;
    Found().Note(path, file.Identity());
    return true;
}

}  // namespace

bool ReadWholeFile(const std::u16string& path, std::string& bytes) {
    system::FileReader file;
    return OpenToRead(file, path) && ReadUpTo(file, SIZE_MAX - 1, bytes);
}

bool ReadFileStart(const std::u16string& path, std::size_t limit, std::string& bytes, bool& whole) {
    system::FileReader file;
    std::string data;
    if (!OpenToRead(file, path) || !ReadUpTo(file, std::min(limit, SIZE_MAX - 1), data)) return false;
    whole = data.size() <= limit;
    if (!whole) data.resize(limit);
    bytes = std::move(data);
    return true;
}

bool ReadTextBytes(const std::u16string& path, TextEncoding& enc,
                   const std::function<void(std::string& lines)>& take8,
                   const std::function<void(std::u16string_view piece)>& take16, std::size_t* size,
                   std::size_t blockBytes) {
    system::FileReader file;
    if (!OpenToRead(file, path)) return false;
    if (size) *size = file.SizeHint();
    // A block of 1 MiB at a time; a smaller file in blocks of its size (at
    // least 4 KiB), so that a short file costs no large buffer to clear.
    constexpr std::size_t kReadBytes = 1u << 20;
    const std::size_t block = std::clamp<std::size_t>(
        file.SizeHint(), 4096, std::max<std::size_t>(blockBytes ? blockBytes : kReadBytes, 4096));
    std::string buf;    // bytes read and not yet handed over
    std::string carry;  // the start of the next line while its block is handed over
    bool end = false;
    auto more = [&] {  // the next block onto buf; false when the read fails
        const std::size_t old = buf.size();
        buf.resize(old + block);
        const std::ptrdiff_t n = file.Read(buf.data() + old, block);
        buf.resize(old + static_cast<std::size_t>(n > 0 ? n : 0));
        if (n == 0) end = true;
        return n >= 0;
    };
    while (!end && buf.size() < 3)
        if (!more()) return false;
    std::size_t from = ReadMark(buf, enc);
    if (enc == TextEncoding::Utf16LE || enc == TextEncoding::Utf16BE) {
        // UTF-16 (which the host does not write) is read whole: zero bytes
        // belong to its characters.
        while (!end)
            if (!more()) return false;
        DecodeTextPieces(std::move(buf), enc, take16);
        return true;
    }
    // Nothing after the end of the text is read.
    auto endAtNul = [&](std::size_t old) {
        const std::size_t text = old + TextLength8(std::string_view(buf).substr(old));
        if (text < buf.size()) {
            buf.resize(text);
            end = true;
        }
    };
    endAtNul(0);
    std::size_t searched = from;  // buf[from, searched) holds no line-break byte
    for (;;) {
        // Whole lines only, up to the last line end read; a CR that ends the
        // bytes read may be the first half of a CR LF, so it waits.
        std::size_t cut = buf.size();
        if (!end) {
            std::size_t k = buf.size();
            if (k > searched && buf[k - 1] == '\r') --k;
            while (k > searched && buf[k - 1] != '\n' && buf[k - 1] != '\r') --k;
            cut = k > searched ? k : from;
        }
        if (cut > from) {
            // The block's whole lines in a string of their own, which take8
            // may keep (swapping another one in); the next line's start goes
            // on in whatever string it leaves.
            carry.assign(buf, cut);
            buf.resize(cut);
            buf.erase(0, from);
            take8(buf);
            if (end) return true;
            buf.assign(carry);
        } else {
            if (end) return true;
            buf.erase(0, cut);
        }
        from = 0;
        searched = !buf.empty() && buf.back() == '\r' ? buf.size() - 1 : buf.size();
        const std::size_t old = buf.size();
        if (!more()) return false;
        endAtNul(old);
    }
}

bool ReadTextPieces(const std::u16string& path, TextEncoding& enc,
                    const std::function<void(std::u16string_view piece)>& take) {
    std::u16string piece;
    return ReadTextBytes(
        path, enc,
        [&](std::string& block) {
            const bool utf8 = enc == TextEncoding::Utf8Bom;
            const std::string_view lines = block;
            for (std::size_t at = 0; at < lines.size();)
                at += DecodePiece8(lines.substr(at), utf8, piece, take);
        },
        take);
}

bool LoadTextLines(const std::u16string& path, std::vector<std::u16string>& lines, TextEncoding& enc) {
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

namespace {

// SaveTextLines() within its save.
bool SaveTextLinesBy(WholeSave& save, std::size_t count, const LineSource& lineAt, SaveEncoding enc) {
    // One pass over the lines, encoded a block at a time into one small
    // buffer: a large file needs no copy of its own size in memory.
    constexpr std::size_t kBlock = 1u << 18;
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    bool mark = enc == SaveEncoding::Utf8Bom || AnsiCodePageIsUtf8();
    std::size_t next = 0;
    std::string buf;
    std::u16string scratch;
    if (enc == SaveEncoding::Utf8Bom) {
        // A small file (the settings, a short answer) gets a buffer of its
        // own size rather than a whole block to clear and fault in.
        std::size_t most = kMark.size();
        for (std::size_t i = 0; i < count && most < kBlock; ++i) most += 3 * lineAt(i, scratch).size() + 2;
        buf.resize(std::min(most, kBlock));
        return save.Run([&](std::string_view& piece) {
            std::size_t used = 0;
            if (mark) {
                std::memcpy(buf.data(), kMark.data(), kMark.size());
                used = kMark.size();
                mark = false;
            }
            char* o = buf.data() + used;
            const char* limit = buf.data() + buf.size();
            for (; next < count; ++next) {
                const std::u16string_view line = lineAt(next, scratch);
                const std::size_t most = 3 * line.size() + 2;  // at most 3 bytes per unit
                if (static_cast<std::size_t>(limit - o) < most) {
                    if (o != buf.data()) break;
                    buf.resize(most);  // one line larger than the block
                    o = buf.data();
                    limit = o + buf.size();
                }
                o = EncodeUtf8(o, line);
                o[0] = '\r';
                o[1] = '\n';
                o += 2;
            }
            piece = {buf.data(), static_cast<std::size_t>(o - buf.data())};
            return true;
        });
    }
    // The code page conversion takes whole lines, a batch at a time.
    std::u16string text;
    return save.Run([&](std::string_view& piece) {
        text.clear();
        while (next < count) {
            const std::u16string_view line = lineAt(next, scratch);
            if (!text.empty() && text.size() + line.size() + 2 > kBlock / 16) break;
            text += line;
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

}  // namespace

bool SaveTextLines(const std::u16string& path, const std::u16string* lines, std::size_t count,
                   SaveEncoding enc, FailedSave onFailure) {
    return SaveTextLines(
        path, count, [lines](std::size_t i, std::u16string&) { return std::u16string_view(lines[i]); }, enc,
        onFailure);
}

bool SaveTextLines(const std::u16string& path, std::size_t count, const LineSource& lineAt, SaveEncoding enc,
                   FailedSave onFailure) {
    return Saving(path, onFailure,
                  [&](WholeSave& save) { return SaveTextLinesBy(save, count, lineAt, enc); });
}

namespace system {

namespace {

FileStepHook& StepHook() {
    static FileStepHook hook;
    return hook;
}

}  // namespace

void SetFileStepHook(FileStepHook hook) { StepHook() = std::move(hook); }

bool BeforeFileStep(FileStep step, std::u16string_view name, std::size_t bytes) {
    const FileStepHook& hook = StepHook();
    return !hook || hook(step, name, bytes);
}

}  // namespace system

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
    // Asking the system can be a round trip to the display server (tens of
    // microseconds): it is asked at most once a millisecond, and in between
    // its last answer stands. A clock reading costs a few nanoseconds.
    using Clock = std::chrono::steady_clock;
    static Clock::time_point asked;
    static bool down = false;
    static bool once = false;
    const Clock::time_point now = Clock::now();
    if (!once || now - asked >= std::chrono::milliseconds(1)) {
        down = system::EscapeKeyDown();
        asked = now;
        once = true;
    }
    return down;
}

void SetEscapeKeyHook(std::function<bool()> hook) { EscapeHook() = std::move(hook); }

namespace system {

std::u16string TempNameBeside(const std::u16string& target, std::uint64_t pid, std::uint64_t n) {
    auto hex = [](std::uint64_t v) {
        std::u16string s;
        do {
            s.insert(s.begin(), u"0123456789abcdef"[v & 15]);
            v >>= 4;
        } while (v != 0);
        return s;
    };
    return target + u"." + hex(pid) + u"-" + hex(n) + u".tmp";
}

}  // namespace system

}  // namespace leadernote::platform
