// libFuzzer target: arbitrary bytes as the history file of the recent texts
// (the executable's path with ".history.txt"). Checks: loading never fails
// and gives at most 20 texts, each non-blank, of at most 255 units, without
// control characters and unlike the others; the start of the bytes gives the
// same texts but perhaps the last (unless the bytes end inside a UTF-8
// character: such a file is not UTF-8, while the start of a longer one may
// be); saving the texts and loading them again
// gives the same texts, and saving those the same bytes. Then the dialog on
// that file (the in-memory view): its list holds those texts, and OK with
// the oldest of them (or a new text) puts that text first and keeps the rest.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "History.h"
#include "MemoryView.h"
#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>
#include "Unit1.h"

namespace {

using Texts = std::vector<std::u16string>;

std::filesystem::path ExePath() { return ScratchDir() / "leadernote.exe"; }
std::filesystem::path HistPath() { return ScratchDir() / "leadernote.history.txt"; }

void CheckTexts(const Texts& texts) {
    FUZZ_CHECK(texts.size() <= kHistoryCount);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::u16string& t = texts[i];
        FUZZ_CHECK(!StripSpaces(t).empty());
        FUZZ_CHECK(t.size() <= static_cast<std::size_t>(DialogControl("Edit3").maxLength));
        FUZZ_CHECK(std::none_of(t.begin(), t.end(), [](char16_t c) { return c < 0x20; }));
        FUZZ_CHECK(HistoryText(t) == t);
        FUZZ_CHECK(std::find(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(i), t) ==
                   texts.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Whether the bytes may end inside a UTF-8 character: a lead byte among the
// last three whose sequence would run past the end.
bool EndsInsideACharacter(std::string_view b) {
    for (std::size_t back = 1; back <= 3 && back <= b.size(); ++back) {
        const auto c = static_cast<unsigned char>(b[b.size() - back]);
        if (c < 0x80) return false;
        if (c >= 0xC0) return (c >= 0xF0 ? 4u : c >= 0xE0 ? 3u : 2u) > back;
    }
    return false;
}

Texts Load() {
    Texts texts;
    FUZZ_CHECK(LoadHistory(HistPath().u16string(), texts));
    CheckTexts(texts);
    return texts;
}

// OK in the dialog on the history file, with `text` typed.
void ConfirmInDialog(const Texts& loaded, const std::u16string& text) {
    for (const char* name : {"leadernote.dat", "JWC_TEMP.TXT"}) std::filesystem::remove(ScratchDir() / name);
    MemoryView view;
    TForm1 form(view, ExePath().u16string());
    view.Attach(form);
    form.FormShow();
    FUZZ_CHECK(view.edit3.items == loaded);
    view.edit3.text = text;
    form.Button1Click();
    FUZZ_CHECK(view.closeCalls == 1 && form.OKflag);
    const Texts after = Load();
    FUZZ_CHECK(!after.empty() && after.front() == HistoryText(text));
    FUZZ_CHECK(after == PushHistory(text, loaded));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    WriteFileBytes(HistPath(), bytes);
    const Texts loaded = Load();

    // The start of a longer file: the same, or without the last text.
    FUZZ_CHECK(ParseHistory(bytes, true) == loaded);
    const Texts start = ParseHistory(bytes, false);
    CheckTexts(start);
    if (!EndsInsideACharacter(bytes)) {
        FUZZ_CHECK(start.size() <= loaded.size() && start.size() + 1 >= loaded.size());
        FUZZ_CHECK(std::equal(start.begin(), start.end(), loaded.begin()));
    }

    FUZZ_CHECK(SaveHistory(HistPath().u16string(), loaded));
    const std::string saved = ReadBytes(HistPath());
    FUZZ_CHECK(Load() == loaded);
    FUZZ_CHECK(SaveHistory(HistPath().u16string(), loaded));
    FUZZ_CHECK(ReadBytes(HistPath()) == saved);

    WriteFileBytes(HistPath(), bytes);
    ConfirmInDialog(loaded, loaded.empty() ? u"R5" : loaded.back());
    return 0;
}
