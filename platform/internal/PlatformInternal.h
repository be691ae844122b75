// The platform layer's helpers that the leadernote libraries share but a
// command does not call: the line scanner of the reader and of SplitLines,
// and the large-page advice for the store's blocks. Not installed; the
// exchange library, the tests and the benchmarks reach it through a private
// include directory (platform/internal).
#pragma once

#include <cstddef>
#include <string_view>

namespace leadernote::platform {

// The first CR or LF in [p, end), or end.
const char16_t* FindLineBreak(const char16_t* p, const char16_t* end);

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

// Says that the block [p, p + n), just allocated and not yet written, is
// about to be filled: where the system can back it with large pages it is
// asked to, so that filling it costs far fewer page faults. Small blocks and
// systems without such advice are left alone.
void AdviseLargeBlock(void* p, std::size_t n);

}  // namespace leadernote::platform
