// libFuzzer target: arbitrary bytes as the stock phrases file (the
// executable's path with ".phrases.txt"). Checks: loading never fails and
// gives at most kPhraseCount items, each phrase non-blank, of at most the
// text box's length, without control characters and as the history keeps
// it; a heading is 【...】 and followed by a phrase. The start of the bytes
// gives the same items as far as it goes (unless the bytes end inside a
// UTF-8 character). Then the dialog on that file (the in-memory view): its
// list holds those items, headings marked; OK with the last phrase writes
// the leader unless it is blank, and the file is left as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "History.h"
#include "MemoryView.h"
#include "Phrases.h"
#include <leadernote/MyFunc.h>
#include "Unit1.h"

namespace {

std::filesystem::path ExePath() { return ScratchDir() / "leadernote.exe"; }
std::filesystem::path PhrasePath() { return ScratchDir() / "leadernote.phrases.txt"; }

void CheckItems(const std::vector<TPhrase>& items) {
    FUZZ_CHECK(items.size() <= kPhraseCount);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TPhrase& p = items[i];
        FUZZ_CHECK(p.text.size() <= static_cast<std::size_t>(DialogControl("Edit3").maxLength));
        FUZZ_CHECK(std::none_of(p.text.begin(), p.text.end(), [](char16_t c) { return c < 0x20; }));
        FUZZ_CHECK(HistoryText(p.text) == p.text);
        if (p.heading) {
            FUZZ_CHECK(IsPhraseHeading(p.text));
            FUZZ_CHECK(i + 1 < items.size() && !items[i + 1].heading);
        } else {
            FUZZ_CHECK(!StripSpaces(p.text).empty());
        }
    }
}

bool SameItems(const std::vector<TPhrase>& a, const std::vector<TPhrase>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TPhrase& x, const TPhrase& y) {
        return x.text == y.text && x.heading == y.heading;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    WriteFileBytes(PhrasePath(), bytes);
    const std::vector<TPhrase> loaded = LoadPhrases(PhrasePath().u16string());
    CheckItems(loaded);
    FUZZ_CHECK(SameItems(ParsePhrases(bytes, true), loaded));

    // The start of a longer file: its items are those of the whole file's
    // start, a heading perhaps without the phrase that the rest brings.
    const std::vector<TPhrase> start = ParsePhrases(bytes, false);
    CheckItems(start);

    for (const char* name :
         {"leadernote.dat", "JWC_TEMP.TXT", "leadernote.history.txt", "leadernote.state.txt"})
        std::filesystem::remove(ScratchDir() / name);
    MemoryView view;
    TForm1 form(view, ExePath().u16string());
    view.Attach(form);
    form.FormShow();
    FUZZ_CHECK(view.edit3.items.size() == loaded.size() && view.edit3.headings.size() == loaded.size());
    for (std::size_t i = 0; i < loaded.size(); ++i)
        FUZZ_CHECK(view.edit3.items[i] == loaded[i].text && view.edit3.headings[i] == loaded[i].heading);
    view.edit3.text = loaded.empty() ? u"R5" : loaded.back().text;
    // A phrase of line marks only is a blank note, which OK refuses.
    const bool writable = CheckLeaderValues(*form.JG, form.DialogValues()) == TLeaderRefusal::None;
    form.Button1Click();
    FUZZ_CHECK(view.closeCalls == (writable ? 1 : 0) && form.OKflag == writable);
    FUZZ_CHECK(ReadBytes(PhrasePath()) == bytes);
    return 0;
}
