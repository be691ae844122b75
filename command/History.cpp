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
// byte-order mark and 20 lines of 255 units at three bytes each, with CR
// LF); each further one four times as much, up to the last.
constexpr std::size_t kFirstRead = 16 * 1024;
constexpr std::size_t kLastRead = 256 * 1024;
static_assert(3 + kHistoryCount * (kTextLimit * 3 + 2) <= kFirstRead);

// Adds `line` to the list as the history keeps it, unless it is blank, is
// there already or the list is full.
void AddUsable(std::vector<std::u16string>& list, const std::u16string& line) {
    if (list.size() >= kHistoryCount) return;
    std::u16string text = HistoryText(line);
    if (StripSpaces(text).empty() || std::find(list.begin(), list.end(), text) != list.end()) return;
    list.push_back(std::move(text));
}

}  // namespace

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
    leadernote::platform::TextEncoding enc{};
    const std::u16string text = leadernote::platform::DecodeText(bytes, enc);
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
