// The Japanese user guide (docs/ja/お読みください.txt) read against the
// program: the captions and keys it names against the dialog's table, the
// settings file's name and what Cancel does against the dialog's logic.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "MemoryView.h"
#include "TestSupport.h"
#include "Unit1.h"

namespace {

std::string Guide() {
    const std::filesystem::path p = std::filesystem::path(TEST_DATA_DIR) / ".." / ".." / "docs" / "ja" /
        std::filesystem::path(u8"お読みください.txt");
    std::string text = ReadBytes(p);
    std::erase(text, '\r');
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

const std::string kIndent = "\u3000";  // a full-width space

// The section "■ title...", up to the next one.
std::string Section(const std::string& guide, std::string_view title) {
    std::string out;
    bool in = false;
    for (const std::string& line : Lines(guide)) {
        if (StartsWith(line, "■ ")) in = StartsWith(std::string_view(line).substr(4), title);
        if (in) out += line + "\n";
    }
    return out;
}

// An item of the controls' list: its heading, indented once, and the lines
// indented deeper below it.
std::string Item(const std::string& guide, std::string_view heading) {
    std::string out;
    bool in = false;
    for (const std::string& line : Lines(guide)) {
        if (in && !StartsWith(line, kIndent + kIndent)) break;
        if (!in && StartsWith(line, kIndent + std::string(heading))) in = true;
        if (in) out += line + "\n";
    }
    return out;
}

bool Has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

std::size_t Count(const std::string& text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t i = text.find(part); i != std::string::npos; i = text.find(part, i + 1)) ++n;
    return n;
}

// A caption as the dialog shows it: without the accelerator's "&".
std::string Shown(const TControlDesc& c) {
    std::string s = U8(c.caption);
    std::erase(s, '&');
    return s;
}

std::string AltKey(char16_t accelerator) { return "Alt+" + U8(std::u16string(1, accelerator)); }

// The dialog of the executable `exe`, shown and cancelled.
void ShowAndCancel(const std::filesystem::path& exe) {
    MemoryView view;
    TForm1 form(view, exe.u16string());
    view.Attach(form);
    form.FormShow();
    form.Button2Click();
}

std::filesystem::path U8Path(const std::string& s) { return std::u8string(s.begin(), s.end()); }

}  // namespace

// Every control the guide describes has its heading as the dialog shows it,
// and the key that reaches it; every Alt key the guide names exists.
TEST(Guide, ControlsAndKeysAsTheDialogHasThem) {
    const std::string guide = Guide();
    ASSERT_FALSE(guide.empty());
    const std::string usage = Section(guide, "使い方");
    EXPECT_TRUE(Has(usage, "「" + U8(kAppTitle) + "」")) << "window title";

    // The end-mark and direction groups, the buttons and the labels that head their fields.
    for (const char* name :
         {"RadioGroup1", "Label1", "Label2", "RadioGroup2", "Label3", "Label5", "Button1", "Button2"}) {
        SCOPED_TRACE(name);
        const TControlDesc& c = DialogControl(name);
        const std::string item = Item(usage, Shown(c));
        ASSERT_FALSE(item.empty()) << "no item headed " << Shown(c);
        if (c.accelerator != 0) { EXPECT_TRUE(Has(item, AltKey(c.accelerator))) << item; }
    }
    const TControlDesc& marks = DialogControl("RadioGroup1");
    EXPECT_TRUE(Has(Item(usage, Shown(marks)), std::to_string(marks.itemCount) + "種類"));
    const TControlDesc& directions = DialogControl("RadioGroup2");
    for (int32_t i = 0; i < directions.itemCount; ++i) {
        EXPECT_TRUE(Has(Item(usage, Shown(directions)), "（" + U8(directions.items[i]) + "）"));
    }
    const TControlDesc& text = DialogControl("Edit3");
    const std::string textItem = Item(usage, Shown(DialogControl("Label5")));
    EXPECT_TRUE(Has(textItem, std::to_string(text.maxLength) + "文字まで"));
    EXPECT_TRUE(
        Has(textItem, std::to_string(kNoteLineLength) + " 文字、" + std::to_string(kNoteLineCount) + " 行"));
    EXPECT_TRUE(Has(textItem, "「" + U8(std::u16string(1, kLineMark)) + "」"));
    EXPECT_TRUE(Has(textItem, "Ctrl+Enter"));

    // The note's options: each headed as the dialog shows it, with its Alt
    // key (a label's names its edit), the groups with every choice.
    for (const char* name : {"RadioGroup3", "RadioGroup4", "CheckBox1", "Label6", "Label8", "Label10"}) {
        SCOPED_TRACE(name);
        const TControlDesc& c = DialogControl(name);
        const std::string item = Item(usage, Shown(c));
        ASSERT_FALSE(item.empty()) << "no item headed " << Shown(c);
        EXPECT_TRUE(Has(item, AltKey(c.accelerator))) << item;
        for (int32_t i = 0; i < c.itemCount; ++i) EXPECT_TRUE(Has(item, U8(c.items[i]))) << U8(c.items[i]);
    }

    // Alt+F4 (close) and Alt+↓ (open a drop-down list) are Windows' own; every
    // other Alt key belongs to a control.
    for (std::size_t i = guide.find("Alt+"); i != std::string::npos; i = guide.find("Alt+", i + 1)) {
        const std::string key = guide.substr(i, 6);
        if (key == "Alt+F4" || StartsWith(guide.substr(i), "Alt+\u2193")) continue;
        bool found = false;
        for (const TControlDesc& c : kDialogControls)
            found = found || (c.accelerator != 0 && StartsWith(key, AltKey(c.accelerator)));
        EXPECT_TRUE(found) << key.substr(0, 5) << " reaches no control";
    }

    // The choices the settings keep, by the names the dialog shows.
    const std::string settings = Section(guide, "設定の保存場所");
    const std::size_t kept = settings.find("保存するもの：");
    ASSERT_NE(kept, std::string::npos);
    const std::string keptList = settings.substr(kept, settings.find("保存する時期") - kept);
    for (const char* name : {"RadioGroup1", "Label1", "Label2", "RadioGroup2", "Label3", "Label5"}) {
        std::string shown = Shown(DialogControl(name));
        shown = shown.substr(0, shown.find('('));
        EXPECT_TRUE(Has(keptList, shown)) << shown;
    }
}

// What the guide says of Cancel, every way to cancel included, is what the
// dialog does: nothing drawn, the host's file byte for byte, the settings saved.
TEST(Guide, CancelAsTheDialogDoesIt) {
    const std::string guide = Guide();
    const TControlDesc& cancel = DialogControl("Button2");
    const std::string item = Item(Section(guide, "使い方"), Shown(cancel));
    const std::string section = Section(guide, "キャンセルしたとき");
    for (const std::string& said : {item, section}) {
        SCOPED_TRACE(said);
        for (const std::string& way : {std::string("Esc キー"), AltKey(cancel.accelerator),
                                       std::string("「×」"), std::string("Alt+F4")}) {
            EXPECT_TRUE(Has(said, way)) << way;
        }
    }
    EXPECT_TRUE(Has(item, "作図せずに閉じます。JWC_TEMP.TXT はそのまま残し、設定は保存します。")) << item;

    const std::string host = "\xEF\xBB\xBFhp1 100 50\r\nhp2 130 70\r\n";
    TempDir dir;
    WriteBytes(dir.TempFile(), host);
    ShowAndCancel(dir.Exe());
    EXPECT_EQ(ReadBytes(dir.TempFile()), host);
    EXPECT_TRUE(std::filesystem::exists(dir.DatFile()));
}

// The settings file is named after the executable: the guide gives the
// usual name with that rule, and its example of a renamed executable is
// the file the dialog writes.
TEST(Guide, SettingsFileNamedAfterTheExecutable) {
    const std::string guide = Guide();
    EXPECT_GT(Count(guide, "leadernote.dat"), 0u);
    EXPECT_EQ(Count(guide, "leadernote.dat"), Count(guide, "（通常は leadernote.dat）"))
        << "leadernote.dat named as the only settings file";

    struct Example {
        std::string exe, dat;
    };
    std::vector<Example> examples{{"leadernote", "leadernote"}};
    const std::string settings = Section(guide, "設定の保存場所");
    for (std::size_t i = settings.find(".exe なら "); i != std::string::npos;
         i = settings.find(".exe なら ", i + 1)) {
        const std::size_t from = settings.rfind("例：", i) + std::string_view("例：").size();
        const std::size_t datFrom = i + std::string_view(".exe なら ").size();
        examples.push_back({settings.substr(from, i - from),
                            settings.substr(datFrom, settings.find(".dat", datFrom) - datFrom)});
    }
    ASSERT_GE(examples.size(), 2u) << "no example of a renamed executable";
    for (const Example& e : examples) {
        SCOPED_TRACE(e.exe);
        TempDir dir;
        ShowAndCancel(dir.path / U8Path(e.exe + ".exe"));
        EXPECT_TRUE(std::filesystem::exists(dir.path / U8Path(e.dat + ".dat")));
    }
}
