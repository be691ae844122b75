// The stock phrases file.
#include "Phrases.h"

#include <utility>

#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>
#include "History.h"

bool IsPhraseHeading(std::u16string_view line) {
    const std::u16string s = StripSpaces(std::u16string(line));
    // An empty pair 【】 has size 2, so it fails here and is kept as an ordinary phrase.
    return s.size() > 2 && s.front() == u'【' && s.back() == u'】';
}

std::vector<TPhrase> ParsePhrases(std::string_view bytes, bool whole) {
    const std::u16string text = DecodeTextFile(bytes, whole);
    std::vector<std::u16string> lines = leadernote::platform::SplitLines(text);
    const bool open = !text.empty() && text.back() != u'\r' && text.back() != u'\n';
    // A partial read may stop mid-line, and a phrase cut short must not be offered.
    if (!whole && open && !lines.empty()) lines.pop_back();
    std::vector<TPhrase> items;
    std::u16string heading;  // waiting for its group's first phrase
    for (const std::u16string& line : lines) {
        if (items.size() >= kPhraseCount) break;
        if (IsPhraseHeading(line)) {
            // A second heading before any phrase overwrites the first, which is how groups without
            // phrases drop out.
            heading = HistoryText(StripSpaces(line));
            continue;
        }
        std::u16string phrase = HistoryText(line);
        if (StripSpaces(phrase).empty()) continue;
        if (!heading.empty()) {
            // With 9999 items held, the heading would take the last place and leave its phrase
            // none, so both are left out.
            if (items.size() + 1 >= kPhraseCount) break;  // a heading without its phrase
            items.push_back({std::move(heading), true});
            // A moved-from string has no guaranteed content; without clearing it, the next phrase
            // could add a heading again.
            heading.clear();
        }
        items.push_back({std::move(phrase), false});
    }
    return items;
}

std::vector<TPhrase> LoadPhrases(const std::u16string& path) {
    try {
        if (!FileExistsZ(path)) return {};
        std::string bytes;
        bool whole = false;
        if (!leadernote::platform::ReadFileStart(path, kPhraseFileRead, bytes, whole)) return {};
        return ParsePhrases(bytes, whole);
    } catch (...) { return {}; }
}
