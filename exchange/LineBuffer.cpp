// The output buffer: queued lines as their UTF-8 bytes with CR LF, in blocks.
#include <algorithm>
#include <cstring>
#include <memory>

#include <leadernote/CadGaibu.h>
#include <leadernote/Platform.h>
#include "PlatformInternal.h"
#include "ContextInternals.h"
#include "Store.h"

namespace {
constexpr std::size_t kFirstBlock = 4096;  // an ordinary answer fits in one
constexpr std::size_t kLargestBlock = 16u << 20;

bool HasLoneSurrogate(std::u16string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c < 0xD800 || c > 0xDFFF) continue;
        if (c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// The index of the block of `blocks` (in ascending order of base) that holds
// the byte at position `pos`.
template <typename Blocks>
std::size_t BlockOf(const Blocks& blocks, std::uint64_t pos) {
    const auto it = std::upper_bound(blocks.begin(), blocks.end(), pos,
                                     [](std::uint64_t p, const auto& b) { return p < b.base; });
    return static_cast<std::size_t>(it - blocks.begin()) - 1;
}
}  // namespace

void TLineBuffer::Clear() {
    std::vector<Block>().swap(blocks_);
    std::vector<std::uint64_t>().swap(starts_);
    exact_.clear();
    exact_.shrink_to_fit();
    length_ = 0;
}

void TLineBuffer::PutElsewhere(std::size_t at, std::u16string_view head, std::u16string_view tail) {
    while (starts_.size() < at) Append(std::u16string_view());
    if (starts_.size() > at) {
        // The line `at` and everything after it go: its block ends where it
        // began, and the blocks after that one are released.
        const std::uint64_t cut = starts_[at];
        const std::size_t k = BlockOf(blocks_, cut);
        blocks_[k].used = static_cast<std::size_t>(cut - blocks_[k].base);
        blocks_.resize(k + 1);
        starts_.resize(at);
        while (!exact_.empty() && exact_.back().first >= at) exact_.pop_back();
    }
    Append(head, tail);
}

std::string_view TLineBuffer::Utf8(std::size_t i) const {
    if (i >= starts_.size()) return {};
    const std::uint64_t start = starts_[i];
    const Block& b = blocks_[BlockOf(blocks_, start)];
    const std::uint64_t blockEnd = b.base + b.used;
    const std::uint64_t end = i + 1 < starts_.size() && starts_[i + 1] < blockEnd ? starts_[i + 1] : blockEnd;
    return {b.data.get() + (start - b.base), static_cast<std::size_t>(end - start - 2)};  // without CR LF
}

std::u16string TLineBuffer::operator[](std::size_t i) const {
    if (!exact_.empty()) {
        const auto it = std::lower_bound(exact_.begin(), exact_.end(), i,
                                         [](const auto& e, std::size_t k) { return e.first < k; });
        if (it != exact_.end() && it->first == i) return it->second;
    }
    return leadernote::platform::Utf8ToUtf16(Utf8(i));
}

void TLineBuffer::Append(std::u16string_view line) { Append(line, {}); }

char* TLineBuffer::LineRoom(std::size_t most) {
    // Room for the line and CR LF, at the end of the last block or in a new one.
    most += 2;
    if (blocks_.empty() || blocks_.back().cap - blocks_.back().used < most) [[unlikely]] {
        const std::size_t next =
            blocks_.empty() ? kFirstBlock : std::min(2 * blocks_.back().cap, kLargestBlock);
        Block b;
        b.cap = std::max(next, most);
        b.base = blocks_.empty() ? 0 : blocks_.back().base + blocks_.back().cap;
        blocks_.reserve(blocks_.size() + 1);
        b.data = std::make_unique_for_overwrite<char[]>(b.cap);
        leadernote::platform::AdviseLargeBlock(b.data.get(), b.cap);
        blocks_.push_back(std::move(b));
    }
    Block& blk = blocks_.back();
    return blk.data.get() + blk.used;
}

void TLineBuffer::EndLine(char* end) {
    Block& blk = blocks_.back();
    end[0] = '\r';
    end[1] = '\n';
    const std::size_t index = starts_.size();
    // The line index doubles: it is small beside the text, and fewer moves
    // of it keep queueing fast.
    if (index == starts_.capacity()) [[unlikely]]
        GrowStorage(starts_, 2 * index + 1024);
    starts_.push_back(blk.base + blk.used);
    blk.used = static_cast<std::size_t>(end + 2 - blk.data.get());
    if (starts_.size() % 1000 == 1) length_ = starts_.size() + 999;
}

void TLineBuffer::KeepExact(std::u16string text) { exact_.emplace_back(starts_.size() - 1, std::move(text)); }

void TLineBuffer::Append(std::u16string_view head, std::u16string_view tail) {
    if (!head.empty() && !tail.empty() && head.back() >= 0xD800 && head.back() <= 0xDBFF) {
        // The parts may meet inside a character: encode them as one text.
        std::u16string line(head);
        line += tail;
        Append(line, {});
        return;
    }
    // Room for the line at its longest (three bytes per unit).
    char* const start = LineRoom(3 * (head.size() + tail.size()));
    char* const end = leadernote::platform::EncodeUtf8(leadernote::platform::EncodeUtf8(start, head), tail);
    EndLine(end);
    // A lone surrogate is written as U+FFFD (EF BF BD); such a line keeps its
    // exact text beside the bytes. (A line of ASCII has a byte per unit.)
    const auto bytes = static_cast<std::size_t>(end - start);
    if (bytes != head.size() + tail.size() && std::memchr(start, 0xEF, bytes) &&
        (HasLoneSurrogate(head) || HasLoneSurrogate(tail))) {
        std::u16string exact(head);
        exact += tail;
        KeepExact(std::move(exact));
    }
}

void TLineBufferAccess::AppendAsciiHead(TLineBuffer& buf, char* start, char* headEnd,
                                        std::u16string_view tail) {
    char* const end = leadernote::platform::EncodeUtf8(headEnd, tail);
    buf.EndLine(end);
    const auto tailBytes = static_cast<std::size_t>(end - headEnd);
    if (tailBytes != tail.size() && std::memchr(headEnd, 0xEF, tailBytes) && HasLoneSurrogate(tail)) {
        std::u16string exact(start, headEnd);  // ASCII: a unit per byte
        exact += tail;
        buf.KeepExact(std::move(exact));
    }
}
