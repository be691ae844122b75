// The platform layer's helpers that the leadernote libraries share but a
// command does not call: the line scanner of the reader and of SplitLines,
// and the large-page advice for the store's blocks. Not installed; the
// exchange library, the tests and the benchmarks reach it through a private
// include directory (platform/internal).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <leadernote/Platform.h>

namespace leadernote::platform {

// The first CR or LF in [p, end), or end: UTF-16 units, or bytes (UTF-8 or
// the ANSI code page, where a CR or LF byte is always a line break).
const char16_t* FindLineBreak(const char16_t* p, const char16_t* end);
const char* FindLineBreak(const char* p, const char* end);

// Hands each line of `text` to `take`, split at CR LF, lone LF and lone CR.
// A final line end adds no empty line (the rule of SplitLines).
template <typename Take>
void ForEachLine(std::u16string_view text, Take&& take) {
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    while (p != end) {
        const char16_t* q = FindLineBreak(p, end);
        take(std::u16string_view(p, static_cast<std::size_t>(q - p)));
        if (q != end && *q == u'\r' && q + 1 != end && q[1] == u'\n') ++q;
        p = q == end ? q : q + 1;
    }
}

// Reads a text file as ReadTextPieces() does, but hands text in UTF-8 or the
// ANSI code page over undecoded: take8 gets the file's bytes (the mark left
// out, nothing from a NUL byte on) a block of whole lines at a time, which
// DecodeLines8() turns into exactly the text ReadTextPieces() would give for
// them. Each block comes in a string that holds nothing else; take8 may keep
// it by swapping another string in (one it has done with), and the reading
// goes on in that one. A UTF-16 file goes to take16 decoded, as
// ReadTextPieces() hands it. When size is given, it gets the file's size as
// the system tells it (0 when unknown) once the file is open, before anything
// is handed over. The file is read blockBytes at a time (0: 1 MiB).
bool ReadTextBytes(const std::u16string& path, TextEncoding& enc,
                   const std::function<void(std::string& lines)>& take8,
                   const std::function<void(std::u16string_view piece)>& take16,
                   std::size_t* size = nullptr, std::size_t blockBytes = 0);
// Decodes whole lines of bytes (or a part of one line that starts at a
// character: after an ASCII byte) into out, in UTF-8 or else the ANSI code
// page, as the text readers decode them.
void DecodeLines8(std::string_view bytes, bool utf8, std::u16string& out);

// Says that the block [p, p + n), just allocated and not yet written, is
// about to be filled: where the system can back it with large pages it is
// asked to, so that filling it costs far fewer page faults. Small blocks and
// systems without such advice are left alone.
void AdviseLargeBlock(void* p, std::size_t n);

}  // namespace leadernote::platform
