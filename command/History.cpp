// The recent annotation texts and their file.
#include "History.h"

#include <algorithm>
#include <utility>

#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>
#include "Unit1.h"
#include "WholeFile.h"

namespace {

constexpr std::size_t kTextLimit = static_cast<std::size_t>(DialogControl("Edit3").maxLength);

// The first read takes more than the largest file SaveHistory() writes (a
// byte-order mark and 20 lines as long as the box takes at three bytes a
// unit, with CR LF); each further one four times as much, up to the last.
constexpr std::size_t kFirstRead = 160 * 1024;
constexpr std::size_t kLastRead = 2560 * 1024;
static_assert(3 + kHistoryCount * (kTextLimit * 3 + 2) <= kFirstRead);

// Whether the leader would write no text for it: blanks and the marks of
// line breaks only (a note of blank lines).
bool BlankNote(std::u16string text) {
    std::replace(text.begin(), text.end(), kLineMark, u' ');
    return StripSpaces(text).empty();
}

// Adds `line` to the list as the history keeps it, unless it is blank, is
// there already or the list is full.
void AddUsable(std::vector<std::u16string>& list, const std::u16string& line) {
    if (list.size() >= kHistoryCount) return;
    std::u16string text = HistoryText(line);
    if (BlankNote(text) || std::find(list.begin(), list.end(), text) != list.end()) return;
    list.push_back(std::move(text));
}

bool HasMark(std::string_view b) {
    return b.starts_with("\xEF\xBB\xBF") || b.starts_with("\xFF\xFE") || b.starts_with("\xFE\xFF");
}

// Whether the bytes are UTF-8: every sequence well formed, shortest form, no
// surrogate, at most U+10FFFF. `cut`: the bytes may end inside a sequence
// (the start of a file), which then counts as well formed as far as it goes.
bool IsUtf8(std::string_view b, bool cut) {
    const auto byte = [&b](std::size_t i) { return static_cast<unsigned char>(b[i]); };
    for (std::size_t i = 0; i < b.size();) {
        const unsigned char c = byte(i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
        if (c >= 0xC2 && c <= 0xDF) n = 2;
        else if (c == 0xE0) n = 3, lo = 0xA0;
        else if (c == 0xED) n = 3, hi = 0x9F;
        else if (c >= 0xE1 && c <= 0xEF) n = 3;
        else if (c == 0xF0) n = 4, lo = 0x90;
        else if (c >= 0xF1 && c <= 0xF3) n = 4;
        else if (c == 0xF4) n = 4, hi = 0x8F;
        else return false;
        for (std::size_t k = 1; k < n; ++k) {
            if (i + k == b.size()) return cut;
            const unsigned char d = byte(i + k);
            if (d < (k == 1 ? lo : 0x80) || d > (k == 1 ? hi : 0xBF)) return false;
        }
        i += n;
    }
    return true;
}

}  // namespace

std::u16string DecodeTextFile(std::string_view bytes, bool whole) {
    if (!HasMark(bytes)) {
        const std::string_view text = bytes.substr(0, bytes.find('\0'));
        if (IsUtf8(text, !whole && text.size() == bytes.size()))
            return leadernote::platform::Utf8ToUtf16(text);
    }
    leadernote::platform::TextEncoding enc{};
    return leadernote::platform::DecodeText(bytes, enc);
}

std::u16string HistoryText(const std::u16string& text) {
    std::u16string t = TJGdata::OneLine(text);
    if (t.size() > kTextLimit) {
        const bool pair = SurrogateKind(t[kTextLimit - 1]) == 1 && SurrogateKind(t[kTextLimit]) == 2;
        t.resize(pair ? kTextLimit - 1 : kTextLimit);
    }
    return leadernote::platform::Utf8ToUtf16(leadernote::platform::Utf16ToUtf8(t));
}

std::vector<std::u16string> PushHistory(const std::u16string& text, const std::vector<std::u16string>& list) {
    std::vector<std::u16string> result;
    AddUsable(result, text);
    for (const std::u16string& s : list) AddUsable(result, s);
    return result;
}

std::vector<std::u16string> ParseHistory(std::string_view bytes, bool whole) {
    const std::u16string text = DecodeTextFile(bytes, whole);
    std::vector<std::u16string> lines = leadernote::platform::SplitLines(text);
    // A line cut by the end of the bytes read: whole when more of it was read
    // than is kept, one unit to spare for a character cut in two.
    const bool open = !text.empty() && text.back() != u'\r' && text.back() != u'\n';
    if (!whole && open && TJGdata::OneLine(lines.back()).size() <= kTextLimit + 1) lines.pop_back();
    std::vector<std::u16string> list;
    for (const std::u16string& line : lines) AddUsable(list, line);
    return list;
}

bool LoadHistory(const std::u16string& path, std::vector<std::u16string>& list) {
    list.clear();
    if (!FileExistsZ(path)) return true;
    try {
        for (std::size_t limit = kFirstRead;; limit *= 4) {
            std::string bytes;
            bool whole = false;
            if (!leadernote::platform::ReadFileStart(path, limit, bytes, whole)) return false;
            list = ParseHistory(bytes, whole);
            if (whole || list.size() == kHistoryCount || limit >= kLastRead) return true;
        }
    } catch (...) { return false; }
}

bool SaveHistory(const std::u16string& path, const std::vector<std::u16string>& list) {
    return SaveLinesWhole(path, list.data(), list.size());
}
