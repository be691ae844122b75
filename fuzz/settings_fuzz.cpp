// libFuzzer target: arbitrary bytes as the settings file (the executable's
// path with ".dat"). The dialog logic TForm1 runs on the in-memory view:
// show (OpenDatFile), Cancel (FormClose, SaveDatFile). Checks: the loaded
// state is within the controls' ranges and the window on the screen; the
// saved file is eight CR LF lines of UTF-8 with a byte-order mark; loading
// what was saved gives the same state, and saving it again the same bytes;
// Cancel leaves the host's exchange file as it was.
// Then OK with the loaded values as the user's typing (U+0001 and U+0002 in
// the text stand for a pasted CR and LF): the answer, read back as the host
// reads it, holds the leader's entities only, with the typed text; the
// preview pane, turned on after the typing, gives a reason exactly when OK
// refuses.
// Every input starts from the same folder: the settings, the host's file, the
// 1.0.0 pane state "hidden" and no options' state file, no history. So an
// input does the same whatever ran before it, and the preview is built once,
// for the values OK takes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <leadernote/CadGaibu.h>
#include "FuzzSupport.h"
#include "MemoryView.h"
#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>
#include <leadernote/TestHooks.h>
#include "Unit1.h"

namespace {

// A small host file in UTF-8, so that the answer comes back in UTF-8 too.
constexpr std::string_view kHostFile = "\xEF\xBB\xBFhk 0\r\ncn3\r\nhp1 100 50\r\nhp2ln 130 70\r\n";

std::filesystem::path ExePath() { return ScratchDir() / "leadernote.exe"; }
std::filesystem::path TempFile() { return ScratchDir() / "JWC_TEMP.TXT"; }
std::filesystem::path HistFile() { return ScratchDir() / "leadernote.history.txt"; }
std::filesystem::path PaneFile() { return ScratchDir() / "leadernote.preview.txt"; }
// The options' state file, which a run writes and which takes the place of the pane's.
std::filesystem::path StateFile() { return ScratchDir() / "leadernote.state.txt"; }
constexpr std::string_view kPaneHidden = "\xEF\xBB\xBFhidden\r\n";

struct DialogState {
    int32_t left, top, mark, dir, cb1, combo;
    std::u16string edit1, edit2, edit3;
    bool operator==(const DialogState&) const = default;
};

// Shows the dialog on the settings file in the scratch folder, checks the
// state it loaded, cancels, and returns that state and the saved bytes.
DialogState ShowAndCancel(std::string& saved) {
    MemoryView view;
    TForm1 form(view, ExePath().u16string());
    view.Attach(form);
    form.FormShow();
    FUZZ_CHECK(!view.preview.visible && view.preview.scenes == 0);

    const DialogState s{view.window.left, view.window.top, view.radio1.index, view.radio2.index, form.cb1,
                        view.combo.index, view.edit1.text, view.edit2.text,   view.edit3.text};
    FUZZ_CHECK(s.mark >= -1 && s.mark <= 10);
    FUZZ_CHECK(s.dir >= -1 && s.dir <= 1);
    FUZZ_CHECK(view.combo.items.size() == 11);
    FUZZ_CHECK(s.combo == (s.cb1 >= 0 && s.cb1 <= 10 ? s.cb1 : -1));
    // The whole window lies on the (only) screen of the view, which is larger.
    const TScreenRect& scr = view.window.screens.at(0);
    FUZZ_CHECK(s.left >= scr.left && int64_t{s.left} + view.window.width <= scr.right);
    FUZZ_CHECK(s.top >= scr.top && int64_t{s.top} + view.window.height <= scr.bottom);
    // Each text came from one line and goes back as one line.
    FUZZ_CHECK(!HasLineBreak(s.edit1) && !HasLineBreak(s.edit2) && !HasLineBreak(s.edit3));

    form.Button2Click();
    FUZZ_CHECK(view.closeCalls == 1 && !form.JG);
    FUZZ_CHECK(ReadBytes(TempFile()) == kHostFile);
    saved = ReadBytes(ScratchDir() / "leadernote.dat");

    FUZZ_CHECK(saved.substr(0, 3) == "\xEF\xBB\xBF");
    FUZZ_CHECK(saved.size() >= 5 && saved.substr(saved.size() - 2) == "\r\n");
    std::size_t crlf = 0, cr = 0, lf = 0;
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i] == '\r') ++cr;
        if (saved[i] == '\n') ++lf;
        if (saved[i] == '\r' && i + 1 < saved.size() && saved[i + 1] == '\n') ++crlf;
    }
    FUZZ_CHECK(crlf == 8 && cr == 8 && lf == 8);
    return s;
}

// A text as it comes back from a UTF-8 file (lone surrogates cannot be kept).
std::u16string ThroughUtf8(const std::u16string& s) {
    return leadernote::platform::Utf8ToUtf16(leadernote::platform::Utf16ToUtf8(s));
}

// OK with the values the settings put into the dialog; the text may hold
// control characters, line breaks included.
void ConfirmLeader() {
    MemoryView view;
    TForm1 form(view, ExePath().u16string());
    view.Attach(form);
    form.FormShow();
    std::u16string typed = view.edit3.text;
    for (char16_t& c : typed) {
        if (c == 1) c = u'\r';
        if (c == 2) c = u'\n';
    }
    view.edit3.text = typed;
    form.Button3Click();
    FUZZ_CHECK(view.preview.visible && view.preview.scenes == 1);
    // What OK accepts: a scale whose written digits read back finite, a
    // distance that keeps the text within the numbers that can be written
    // (near that edge the axis angle decides: either answer is taken), a
    // text that is not blank.
    constexpr double kLargestWritten = 1.79769313486231e308;
    const double scale = StrToFloatZ(view.edit1.text), distance = StrToFloatZ(view.edit2.text);
    // The note as OK takes it from the box: its marks of line breaks are line breaks.
    TLeaderValues typedValues;
    typedValues.text = NoteFromBox(typed);
    const TNoteLines note = NoteLines(*form.JG, typedValues);
    const bool anyText = std::any_of(note.lines.begin(), note.lines.end(),
                                     [](const std::u16string& l) { return !StripSpaces(l).empty(); });
    const bool valid =
        scale > 1e-10 && scale <= kLargestWritten && std::fabs(distance) <= 1e308 && anyText;
    const bool edge = std::isfinite(distance) && std::fabs(distance) > 1e308;
    // The preview names a refusal exactly when OK refuses; its notes refuse nothing.
    std::size_t refusals = 0;
    for (const std::u16string& r : view.preview.last.reasons)
        refusals += r != PreviewNote(TPreviewNote::TextUnderLine) &&
            r != PreviewNote(TPreviewNote::NoExchangeFile) && r != PreviewNote(TPreviewNote::CutLines) &&
            r != PreviewNote(TPreviewNote::CutChars);
    if (!edge) FUZZ_CHECK((refusals == 0) == valid);
    form.Button1Click();
    if (!edge) FUZZ_CHECK((view.closeCalls == 1) == valid);
    FUZZ_CHECK((refusals == 0) == (view.closeCalls == 1));
    const bool confirmed = view.closeCalls == 1;
    if (!confirmed) {
        form.Button2Click();
        FUZZ_CHECK(ReadBytes(TempFile()) == kHostFile);
        return;
    }
    // Read back as the host reads it: the leader line, the mark, the shoulder
    // line (each may be dropped when degenerate) and one text for each line
    // of the note that is not blank, without its control characters.
    TJGdata back;
    back.OpenTempFile(TempFile().u16string());
    FUZZ_CHECK(back.MojiCode);
    std::vector<std::u16string> want;
    for (const std::u16string& line : note.lines)
        if (!StripSpaces(line).empty()) want.push_back(ThroughUtf8(line));
    FUZZ_CHECK(!want.empty() && want.size() <= kNoteMaxLines);
    FUZZ_CHECK(back.EntTextN == static_cast<int32_t>(want.size()) && back.EntLineN <= 2 &&
               back.EntMarkN <= 1);
    FUZZ_CHECK(back.EntN == back.EntTextN + back.EntLineN + back.EntMarkN);
    for (std::size_t i = 0; i < want.size(); ++i) {
        FUZZ_CHECK(back.EntText[i].st == want[i]);
        FUZZ_CHECK(want[i].size() <= kNoteMaxLineUnits);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    leadernote::platform::SetEscapeKeyHook([] { return false; });
    leadernote::platform::OverrideDecimalSeparator(u'.');
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    WriteFileBytes(ScratchDir() / "leadernote.dat",
                   std::string_view(reinterpret_cast<const char*>(data), size));
    WriteFileBytes(TempFile(), kHostFile);
    WriteFileBytes(PaneFile(), kPaneHidden);
    std::filesystem::remove(StateFile());
    std::filesystem::remove(HistFile());

    std::string saved1, saved2;
    DialogState first = ShowAndCancel(saved1);
    const DialogState second = ShowAndCancel(saved2);
    first.edit1 = ThroughUtf8(first.edit1);
    first.edit2 = ThroughUtf8(first.edit2);
    first.edit3 = ThroughUtf8(first.edit3);
    FUZZ_CHECK(second == first);
    FUZZ_CHECK(saved2 == saved1);
    ConfirmLeader();
    return 0;
}
