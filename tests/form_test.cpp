// The dialog's logic through the in-memory view: validation, OK and Cancel,
// the settings file, the text-style list and the window placement.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MemoryView.h"
#include "Preview.h"
#include "TestSupport.h"
#include "Unit1.h"

namespace {

// The UTF-8 byte order mark. The form writes it at the head of both files, so expected contents
// start with it.
const std::string kBom = "\xEF\xBB\xBF";
// A small host file: styles, current attributes, two points.
const std::string& kHost = kDialogHost;

class FormTest : public ::testing::Test {
protected:
    void SetUp() override { leadernote::platform::OverrideDecimalSeparator(u'.'); }
    void TearDown() override { leadernote::platform::OverrideDecimalSeparator(0); }

    // The view is attached before FormShow, so that a close coming from the view finds its form.
    // Tests that neither click nor close leave the Attach out.
    void Show() {
        form = std::make_unique<TForm1>(view, dir.Exe());
        view.Attach(*form);
        form->FormShow();
    }
    std::string Dat() const { return ReadBytes(dir.DatFile()); }

    // The order of these members matters: they are destroyed in reverse, so the form goes before
    // the view and the folder it was made with.
    TempDir dir;
    MemoryView view;
    std::unique_ptr<TForm1> form;
};

// The folder is everything up to the last slash of either kind. Only a dot after it counts as the
// start of an extension: lead.note.exe gives lead.note.dat, and the dot in /opt/cad.d/ is left
// alone. With no slash in the path all three results stay empty.
TEST(FormPaths, FolderAndSettingsFile) {
    struct Case {
        std::u16string exe, appPath, datFile, histFile;
    };
    // clang-format off
    const Case cases[] = {
        {u"C:\\cad\\ext\\leadernote.exe", u"C:\\cad\\ext\\", u"C:\\cad\\ext\\leadernote.dat",
         u"C:\\cad\\ext\\leadernote.history.txt"},
        {u"/opt/cad/leadernote", u"/opt/cad/", u"/opt/cad/leadernote.dat", u"/opt/cad/leadernote.history.txt"},
        {u"/opt/cad.d/leadernote", u"/opt/cad.d/", u"/opt/cad.d/leadernote.dat",
         u"/opt/cad.d/leadernote.history.txt"},
        {u"C:/a\\b/lead.note.exe", u"C:/a\\b/", u"C:/a\\b/lead.note.dat", u"C:/a\\b/lead.note.history.txt"},
        {u"leadernote.exe", u"", u"", u""},  // no folder: no settings file either
        {u"", u"", u"", u""},                // the executable's path is unknown
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.exe));
        MemoryView view;
        TForm1 form(view, c.exe);
        form.FormShow();
        EXPECT_EQ(U8(form.AppPath), U8(c.appPath));
        EXPECT_EQ(U8(form.DatFile), U8(c.datFile));
        EXPECT_EQ(U8(form.HistFile), U8(c.histFile));
    }
}

// The dialog's table, which both views build from, checked where it is
// compiled: each rule below names the first control that breaks it (nullptr:
// none does).
template <typename Breaks>
constexpr const char* FirstControlThat(Breaks breaks) {
    for (std::size_t i = 0; i < std::size(kDialogControls); ++i)
        if (breaks(i, kDialogControls[i])) return kDialogControls[i].name;
    return nullptr;
}
constexpr bool IsTop(const TControlDesc& c) { return std::string_view(c.parent) == "Form1"; }

// Names are unique.
static_assert(FirstControlThat([](std::size_t, const TControlDesc& c) { return &DialogControl(c.name) != &c; }) ==
              nullptr);
// Tab stops are numbered in table order: the nine designed ones, then the six of the note's options.
constexpr int32_t TabStopsInOrder() {
    int32_t next = 0;
    for (const TControlDesc& c : kDialogControls)
        if (c.tab >= 0 && c.tab != next++) return -1;
    return next;
}
static_assert(TabStopsInOrder() == 15);
// Each accelerator is marked with "&" in its caption.
static_assert(FirstControlThat([](std::size_t, const TControlDesc& c) {
                  const char16_t mark[] = {u'&', c.accelerator, 0};
                  return c.accelerator != 0 && std::u16string_view(c.caption).find(mark) == std::u16string_view::npos;
              }) == nullptr);
// Radio groups, and only they, have items.
static_assert(FirstControlThat([](std::size_t, const TControlDesc& c) {
                  return (c.items != nullptr) != (c.kind == TControlKind::RadioGroup);
              }) == nullptr);
// Parents come before their children.
static_assert(FirstControlThat([](std::size_t i, const TControlDesc& c) {
                  return !IsTop(c) && &DialogControl(c.parent) >= &kDialogControls[i];
              }) == nullptr);
// The preview pane lies beside the designed window, as high as it.
static_assert(FirstControlThat([](std::size_t, const TControlDesc& c) {
                  return c.kind == TControlKind::Pane &&
                      (!IsTop(c) || c.left != kFormClientWidth || c.top != 0 || c.height != kFormClientHeight);
              }) == nullptr);
// Every control lies inside its parent (the pane and the options' panel inside
// the window widened and heightened by them).
static_assert(FirstControlThat([](std::size_t, const TControlDesc& c) {
                  const bool pane = c.kind == TControlKind::Pane || std::string_view(c.name) == "Panel3";
                  const int32_t pw = pane ? kFormClientWidth + kPreviewPaneWidth
                      : IsTop(c)          ? kFormClientWidth
                                          : DialogControl(c.parent).width;
                  const int32_t ph = pane ? kFormClientHeight + kOptionsHeight
                      : IsTop(c)          ? kFormClientHeight
                                          : DialogControl(c.parent).height;
                  return c.left < 0 || c.top < 0 || c.left + c.width > pw || c.top + c.height > ph;
              }) == nullptr);

// The radio groups' items as both views place them: inside the group and
// below its caption, filling the columns top to bottom, none overlapping,
// for captions of the heights that the dialog's font has on either system.
TEST(DialogTable, RadioItemsFillTheirGroup) {
    for (const char* name : {"RadioGroup1", "RadioGroup2", "RadioGroup3", "RadioGroup4"}) {
        const TControlDesc& g = DialogControl(name);
        for (int32_t caption : {13, 16, 20}) {
            SCOPED_TRACE(testing::Message() << name << ", caption " << caption);
            const int32_t perColumn = (g.itemCount + g.columns - 1) / g.columns;
            for (int32_t i = 0; i < g.itemCount; ++i) {
                const TItemRect r = RadioItemRect(g.width, g.height, g.itemCount, g.columns, caption, i);
                EXPECT_GT(r.width, 0);
                EXPECT_GT(r.height, 0);
                EXPECT_GT(r.top, caption);
                EXPECT_LE(r.left + r.width, g.width);
                EXPECT_LE(r.top + r.height, g.height);
                if (i % perColumn != 0) {  // below the item before it, in its column
                    const TItemRect above =
                        RadioItemRect(g.width, g.height, g.itemCount, g.columns, caption, i - 1);
                    EXPECT_EQ(r.left, above.left);
                    EXPECT_EQ(r.top, above.top + above.height);
                } else if (i > 0) {  // the next column, right of the one before
                    const TItemRect left =
                        RadioItemRect(g.width, g.height, g.itemCount, g.columns, caption, i - perColumn);
                    EXPECT_EQ(r.top, left.top);
                    EXPECT_EQ(r.left, left.left + left.width);
                }
            }
        }
    }
}

// Without the executable's folder nothing is read from or written to the
// current folder: the dialog shows its defaults, OK and Cancel write nothing.
TEST(FormPaths, UnknownFolderReadsAndWritesNothing) {
    // These values all differ from the dialog's defaults, so reading either file would show: left
    // 10 instead of 50, mark 4 instead of 0, scale 2 instead of 1.
    const std::string host = "hp1 100 50\r\nhp2 130 70\r\n";
    const std::string dat = "10\r\n20\r\n4\r\n2\r\n";
    const auto cwd = std::filesystem::current_path();
    for (const std::u16string exe : {u"", u"leadernote.exe"}) {
        for (const bool ok : {true, false}) {
            SCOPED_TRACE(U8(exe) + (ok ? " OK" : " Cancel"));
            TempDir dir;
            WriteBytes(dir.TempFile(), host);
            WriteBytes(dir.DatFile(), dat);
            // The current folder now holds both files, so a name used without its folder would
            // find them.
            std::filesystem::current_path(dir.path);
            MemoryView view;
            TForm1 form(view, exe);
            view.Attach(form);
            form.FormShow();
            EXPECT_EQ(view.window.left, 50);
            EXPECT_EQ(view.radio1.index, 0);
            EXPECT_EQ(U8(view.edit1.text), "1");
            // ASSERT, because the next line goes through the pointer.
            ASSERT_NE(form.JG, nullptr);
            // Both host points have an x other than zero, 100 and 130, so 0 shows that the host's
            // file was not read.
            EXPECT_EQ(form.JG->IPoints[1].x, 0.0);
            // OK refuses an empty text, and the run has to get as far as the place where it would
            // write.
            view.edit3.text = u"AB";
            if (ok) form.Button1Click();
            else form.Button2Click();
            EXPECT_EQ(view.closeCalls, 1);
            EXPECT_EQ(form.OKflag, ok);
            // Return before dir goes out of scope: Windows does not let the current folder of a
            // process be deleted.
            std::filesystem::current_path(cwd);
            EXPECT_EQ(ReadBytes(dir.TempFile()), host);
            EXPECT_EQ(ReadBytes(dir.DatFile()), dat);
            // The two files put there are still the only entries, so no new file of any name was
            // created either.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                                    std::filesystem::directory_iterator()),
                      2);
        }
    }
}

// OK checks the scale, the distance, then the text (the style's sizes after them: see
// OkRefusesAStyleTooLarge); a refusal moves the focus and changes nothing else.
// The preview names the same refusal before OK is pressed.
TEST_F(FormTest, OkValidation) {
    struct Case {
        std::u16string scale, text;
        const char* focus;
        std::u16string distance = u"0.5";
    };
    const Case cases[] = {
        // focus nullptr: accepted
        {u"0", u"A", "Edit1"},
        {u"-1", u"A", "Edit1"},
        {u"", u"A", "Edit1"},
        {u"abc", u"A", "Edit1"},
        {u"1e-10", u"A", "Edit1"},
        {u"1e999", u"A", "Edit1"},  // beyond a double: infinite
        {u"0", u"", "Edit1"},       // scale before text
        {u"1", u"", "Edit3"},
        {u"1", u"   ", "Edit3"},
        {u"1", u"\u3000\u3000", "Edit3"},
        {u"1", u" \u3000\t ", "Edit3"},
        {u"1", u"A", "Edit2", u"1e999"},
        {u"1", u"A", "Edit2", u"-1e999"},
        {u"1e999", u"A", "Edit1", u"1e999"},  // scale before distance
        {u"1", u"", "Edit2", u"1e999"},       // distance before text, as the tab order
        {u"1.1e-10", u"A", nullptr},
        {u"1", u" a ", nullptr},
        {u"1e308", u"A", nullptr, u"-1e308"},  // written as it is: finite
        {u"1", u"A", nullptr, u"INF"},  // not a number: 0, as any malformed distance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.scale) + " | " + U8(c.text) + " | " + U8(c.distance));
        TempDir dir;
        WriteBytes(dir.TempFile(), kHost);
        MemoryView view;
        TForm1 form(view, dir.Exe());
        view.Attach(form);
        form.FormShow();
        view.edit1.text = c.scale;
        view.edit2.text = c.distance;
        view.edit3.text = c.text;
        view.combo.SetItemIndex(4);
        // The preview's first reason is the refusal whose box gets the focus;
        // a negative distance that OK accepts is said all the same.
        const std::vector<std::u16string> reasons = BuildPreview(*form.JG, form.DialogValues()).reasons;
        const std::string reason = reasons.empty() ? "" : U8(reasons.front());
        const std::string focus = c.focus ? c.focus : "";
        EXPECT_EQ(reason,
                  focus == "Edit1"                   ? "端点倍率が正しくありません"
                      : focus == "Edit2"             ? "距離が正しくありません"
                      : focus == "Edit3"             ? "注釈文字が空です"
                      : c.distance.starts_with(u"-") ? "文字が水平線の下になります"
                                                     : "");
        form.Button1Click();
        if (c.focus) {
            EXPECT_EQ(view.focus, std::vector<std::string>{c.focus});
            EXPECT_EQ(view.closeCalls, 0);
            EXPECT_FALSE(form.OKflag);
            EXPECT_EQ(form.cb1, 0);
            EXPECT_NE(form.JG, nullptr);
            EXPECT_FALSE(std::filesystem::exists(dir.DatFile()));
            EXPECT_EQ(ReadBytes(dir.TempFile()), kHost);
        } else {
            EXPECT_TRUE(view.focus.empty());
            EXPECT_EQ(view.closeCalls, 1);
            EXPECT_TRUE(form.OKflag);
            EXPECT_EQ(form.cb1, 4);
            EXPECT_EQ(form.JG, nullptr);
            EXPECT_TRUE(std::filesystem::exists(dir.DatFile()));
            EXPECT_EQ(ReadBytes(dir.TempFile()).substr(0, 7), kBom + "bz\r\n");
        }
    }
}

// The host's current style (No1) 1e308 wide: the shoulder line would end at
// infinity. OK refuses it after the other checks, with the focus on the
// text-style list and no file written; another style then closes.
TEST_F(FormTest, OkRefusesAStyleTooLarge) {
    const std::string host = kBom + "hcw 1e308 3 3 3 3 3 3 3 3 3\r\ncn1\r\nhp1 100 50\r\nhp2 130 70\r\n";
    WriteBytes(dir.TempFile(), host);
    Show();
    view.edit3.text = u"注記";
    view.combo.SetItemIndex(0);
    EXPECT_EQ(BuildPreview(*form->JG, form->DialogValues()).reasons,
              std::vector<std::u16string>{u"文字種の大きさが正しくありません"});
    form->Button1Click();
    EXPECT_EQ(view.focus, std::vector<std::string>{"ComboBox1"});
    EXPECT_EQ(view.closeCalls, 0);
    EXPECT_EQ(ReadBytes(dir.TempFile()), host);
    view.edit1.text = u"0";  // a scale refused too: the scale is named first
    form->Button1Click();
    EXPECT_EQ(view.focus, (std::vector<std::string>{"ComboBox1", "Edit1"}));
    view.edit1.text = u"1";
    view.combo.SetItemIndex(2);
    form->Button1Click();
    EXPECT_EQ(view.closeCalls, 1);
    const std::string answer = ReadBytes(dir.TempFile());
    EXPECT_NE(answer.find("130 70 136 70\r\n"), std::string::npos);  // style 2: 3 wide, two characters
    EXPECT_EQ(answer.find("INF"), std::string::npos);
}

// A refusal must leave nothing behind that blocks the next OK on the same form. The focus list
// still has its single entry at the end, so the second press was accepted without another refusal.
TEST_F(FormTest, RefusedOkThenFixedOkCloses) {
    Show();
    view.edit1.text = u"0";
    view.edit3.text = u"x";
    form->Button1Click();
    view.edit1.text = u"2";
    form->Button1Click();
    EXPECT_EQ(view.focus, std::vector<std::string>{"Edit1"});
    EXPECT_EQ(view.closeCalls, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.TempFile()));  // created without a host file
}

// The settings written after OK: eight lines, UTF-8 with a mark, CR LF; the list index confirmed.
TEST_F(FormTest, OkSavesSettingsExactly) {
    Show();
    view.radio1.SetItemIndex(7);
    view.edit1.text = u"2.5";
    // No selection is a valid choice: OK confirms -1 into cb1, and it is saved as the fifth line.
    view.combo.SetItemIndex(-1);
    view.radio2.SetItemIndex(1);
    view.edit2.text = u"-1";
    view.edit3.text = u" \u6CE8\u8A18 ";
    view.window.SetPosition(-20, 300);
    form->Button1Click();
    EXPECT_EQ(form->cb1, -1);
    // The lines are left, top, mark, scale, list index, direction, distance and text. The outer
    // spaces of the text are saved with it.
    EXPECT_EQ(Dat(), kBom + "-20\r\n300\r\n7\r\n2.5\r\n-1\r\n1\r\n-1\r\n \xE6\xB3\xA8\xE8\xA8\x98 \r\n");
}

// A line break or NUL in an edit's text never reaches the settings file: each
// text is cut there, so the file keeps its eight lines and loads back whole.
TEST_F(FormTest, SettingsTextsStayOnTheirLines) {
    // The row with the NUL passes a length of 3, because a string made from the bare literal would
    // already end at the NUL. In the last row the literal is split before its final c, which would
    // otherwise be read as another hex digit of the escape.
    struct Case {
        std::u16string text;
        const char* line;
    };
    // clang-format off
    const Case cases[] = {
        {u"2\r\n7", "2"},
        {u"line1\nline2", "line1"},
        {u"a\rb", "a"},
        {std::u16string(u"x\0y", 3), "x"},
        {u"\n", ""},
        {u"a\tb\u2028c", "a\tb\xE2\x80\xA8" "c"},  // other characters stay
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        MemoryView view;
        TForm1 form(view, dir.Exe());
        view.Attach(form);
        form.FormShow();
        // Fixes the first two lines of the expected file.
        view.window.SetPosition(50, 50);
        // The same text goes into all three edits, which are saved as the fourth, seventh and
        // eighth line, so each of them is shown to be cut.
        view.edit1.text = c.text;
        view.edit2.text = c.text;
        view.edit3.text = c.text;
        // Cancel is used because it saves without checking: OK would refuse a scale such as "a"
        // and write nothing.
        form.Button2Click();
        const std::string l = std::string(c.line) + "\r\n";
        EXPECT_EQ(ReadBytes(dir.DatFile()), kBom + "50\r\n50\r\n0\r\n" + l + "0\r\n0\r\n" + l + l);
    }
}

// Cancel and the close box leave the host's file alone, save the settings
// with the earlier list index, and the close is done once.
TEST_F(FormTest, CancelKeepsExchangeFileAndSavesSettings) {
    // The extra text record has bytes beyond ASCII, so rewriting the file in another encoding
    // would show in the comparison.
    const std::string host = kHost + "ch 1 2 1 0 \"\xE6\xB3\xA8\r\n";
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        TempDir dir;
        WriteBytes(dir.TempFile(), host);
        // The settings are put there without a mark; the saved file has one, which proves that it
        // was written anew.
        WriteBytes(dir.DatFile(), "10\r\n20\r\n3\r\n1\r\n2\r\n1\r\n0.5\r\nx\r\n");
        MemoryView view;
        TForm1 form(view, dir.Exe());
        view.Attach(form);
        form.FormShow();
        view.edit1.text = u"2";
        // This selection is never confirmed by OK, so the saved index has to remain the 2 that was
        // loaded.
        view.combo.SetItemIndex(4);
        // OK would refuse the empty text, but Cancel saves it as an empty last line.
        view.edit3.text = u"";
        // The close box starts in the view and reaches the form through Attach; the results below
        // must be the same as for the button.
        if (closeBox) view.window.Close();
        else form.Button2Click();
        EXPECT_EQ(view.closeCalls, 1);
        EXPECT_FALSE(form.OKflag);
        EXPECT_EQ(form.JG, nullptr);
        EXPECT_EQ(ReadBytes(dir.TempFile()), host);
        // Scale and text are the edited ones, the fifth line still holds the old index.
        EXPECT_EQ(ReadBytes(dir.DatFile()), kBom + "10\r\n20\r\n3\r\n2\r\n2\r\n1\r\n0.5\r\n\r\n");

        // With the file gone, a second save would give itself away by creating it again.
        std::filesystem::remove(dir.DatFile());
        form.FormClose();  // a second close report from a view
        EXPECT_FALSE(std::filesystem::exists(dir.DatFile()));
        EXPECT_EQ(ReadBytes(dir.TempFile()), host);
    }
}

// Lines that are absent keep their defaults, while a line that is there but is no number counts as
// 0. The mark is limited to -1 to 10 and the direction to -1 to 1. The list index is not limited:
// 11 stays in cb1, and the list merely shows no selection.
TEST_F(FormTest, LoadingSettings) {
    struct Expect {
        // The initial values are what the dialog shows without a settings file, so each row states
        // only its differences.
        int32_t left = 50, top = 50, mark = 0;
        std::u16string scale = u"1";
        int32_t cb1 = 0, combo = 0, dir = 0;
        std::u16string dist = u"0.5", text;
    };
    // Starts from the defaults and lets f change single fields, which keeps the table rows short.
    auto with = [](auto f) {
        Expect e;
        f(e);
        return e;
    };
    struct Case {
        const char* name;
        const char* bytes;
        Expect want;
    };  // bytes nullptr: no file
    // clang-format off
    const Case cases[] = {
        {"no file", nullptr, {}},
        {"three lines", "10\r\n20\r\n4\r\n", with([](Expect& e) { e.left = 10; e.top = 20; e.mark = 4; })},
        {"malformed left", "x\r\n", with([](Expect& e) { e.left = 0; })},
        {"empty left", "\r\n20\r\n", with([](Expect& e) { e.left = 0; e.top = 20; })},
        {"mark 99", "50\n50\n99\n", with([](Expect& e) { e.mark = 10; })},
        {"mark 10", "50\n50\n10\n", with([](Expect& e) { e.mark = 10; })},
        {"mark 11", "50\n50\n11\n", with([](Expect& e) { e.mark = 10; })},
        {"mark -1", "50\n50\n-1\n", with([](Expect& e) { e.mark = -1; })},
        {"mark -5", "50\n50\n-5\n", with([](Expect& e) { e.mark = -1; })},
        {"direction 2", "50\n50\n0\n1\n0\n2\n", with([](Expect& e) { e.dir = 1; })},
        {"direction 7", "50\n50\n0\n1\n0\n7\n", with([](Expect& e) { e.dir = 1; })},
        {"direction -2", "50\n50\n0\n1\n0\n-2\n", with([](Expect& e) { e.dir = -1; })},
        {"list 10", "50\n50\n0\n1\n10\n", with([](Expect& e) { e.cb1 = 10; e.combo = 10; })},
        {"list 11", "50\n50\n0\n1\n11\n", with([](Expect& e) { e.cb1 = 11; e.combo = -1; })},
        {"list -1", "50\n50\n0\n1\n-1\n", with([](Expect& e) { e.cb1 = -1; e.combo = -1; })},
        {"all lines, LF, ninth ignored",
         "\xEF\xBB\xBF" "1\n2\n3\n12345678901234567890\n5\n1\n-0.25\n\xE6\xB3\xA8\xE8\xA8\x98\n99\n",
         with([](Expect& e) {
             // The scale has more digits than a 32-bit integer can hold and still comes back
             // unchanged, as the edit takes the line as text. The ninth line, 99, has no effect on
             // any field.
             e.left = 1; e.top = 2; e.mark = 3; e.scale = u"12345678901234567890";
             e.cb1 = 5; e.combo = 5; e.dir = 1; e.dist = u"-0.25"; e.text = u"\u6CE8\u8A18";
         })},
        {"lone CR", "5\r6\r", with([](Expect& e) { e.left = 5; e.top = 6; })},
        {"code page 932 without mark", "50\r\n50\r\n0\r\n1\r\n0\r\n0\r\n0.5\r\n\x92\x8D\x8B\x4C\r\n",
         with([](Expect& e) { e.text = u"\u6CE8\u8A18"; })},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.bytes) WriteBytes(dir.DatFile(), c.bytes);
        MemoryView view;
        TForm1 form(view, dir.Exe());
        form.FormShow();
        const Expect& w = c.want;
        EXPECT_EQ(view.window.left, w.left);
        EXPECT_EQ(view.window.top, w.top);
        EXPECT_EQ(view.radio1.index, w.mark);
        EXPECT_EQ(U8(view.edit1.text), U8(w.scale));
        EXPECT_EQ(form.cb1, w.cb1);
        // cb1 and the list are checked separately because they differ for an index beyond the
        // eleven entries, 0 to 10.
        EXPECT_EQ(view.combo.index, w.combo);
        EXPECT_EQ(view.radio2.index, w.dir);
        EXPECT_EQ(U8(view.edit2.text), U8(w.dist));
        EXPECT_EQ(U8(view.edit3.text), U8(w.text));
        // No settings, however malformed, may leave a message in this label.
        EXPECT_EQ(U8(view.labelM.caption), "");
    }
}

TEST_F(FormTest, TextStyleList) {
    struct Case {
        const char* host;
        char16_t sep;
        std::u16string item0, item3;
    };
    // clang-format off
    const Case cases[] = {
        {nullptr, u'.', u"\u73FE\u5728\u306E\u6587\u5B57\u7A2E(No1: W3 H3 D0)", u"No3: W3 H3 D0"},
        {"hcd 0 0 0.5 0 0 0 0 0 0 0\r\ncn3\r\n", u'.',
         u"\u73FE\u5728\u306E\u6587\u5B57\u7A2E(No3: W3 H3 D0.5)", u"No3: W3 H3 D0.5"},
        {"cn0 2.5 2.5 0.3 1\r\n", u'.', u"\u73FE\u5728\u306E\u6587\u5B57\u7A2E(Free: W2.5 H2.5 D0.3)",
         u"No3: W3 H3 D0"},
        {"hcw 4 3 3.5 3 3 3 3 3 3 3\r\ncn12\r\n", u'.',
         u"\u73FE\u5728\u306E\u6587\u5B57\u7A2E(No1: W4 H3 D0)", u"No3: W3.5 H3 D0"},
        {"hcw 4 3 3.5 3 3 3 3 3 3 3\r\ncn0 2.5 2.5 0.3 1\r\n", u',',
         u"\u73FE\u5728\u306E\u6587\u5B57\u7A2E(Free: W2,5 H2,5 D0,3)", u"No3: W3,5 H3 D0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host ? c.host : "no host file");
        leadernote::platform::OverrideDecimalSeparator(c.sep);
        TempDir dir;
        if (c.host) WriteBytes(dir.TempFile(), kBom + c.host);
        MemoryView view;
        TForm1 form(view, dir.Exe());
        form.FormShow();
        ASSERT_EQ(view.combo.Count(), 11);
        EXPECT_EQ(U8(view.combo.items[0]), U8(c.item0));
        EXPECT_EQ(U8(view.combo.items[3]), U8(c.item3));
        EXPECT_EQ(U8(view.combo.hint), U8(c.item0));
        EXPECT_EQ(view.combo.index, 0);
    }
    leadernote::platform::OverrideDecimalSeparator(u'.');
    Show();
    EXPECT_EQ(U8(view.combo.items[10]), "No10: W3 H3 D0");
    view.combo.SetItemIndex(3);
    form->ComboBox1Select();
    EXPECT_EQ(U8(view.combo.hint), "No3: W3 H3 D0");
    view.combo.SetItemIndex(-1);
    form->ComboBox1Select();
    EXPECT_EQ(U8(view.combo.hint), "");
}

// The whole window on one screen: the one with the largest part of it, or
// the nearest; moved as little as that takes. A window too large for the
// screen keeps its title bar on it (its top left corner at the screen's).
// The window is 318 x 325 without the pane, 598 x 325 with it.
TEST(WindowPlacement, WholeWindowOnAScreen) {
    using Screens = std::vector<TScreenRect>;
    const Screens one{{0, 0, 1920, 1040}};
    const Screens small{{0, 0, 1280, 1024}};
    const Screens two{{0, 0, 1920, 1040}, {1920, 0, 3840, 1040}};
    const Screens leftOfMain{{0, 0, 1920, 1040}, {-1280, 0, 0, 1024}};
    constexpr int32_t kNarrow = 318, kWide = 318 + kPreviewPaneWidth;
    struct Case {
        const char* what;
        Screens screens;
        int32_t width, left, top, wantLeft, wantTop;
    };
    // clang-format off
    const Case cases[] = {
        {"at the corner", one, kNarrow, 0, 0, 0, 0},
        {"inside", one, kNarrow, 50, 50, 50, 50},
        {"past the left edge", one, kNarrow, -300, 10, 0, 10},
        {"one pixel on the screen", one, kNarrow, 1919, 1039, 1602, 715},
        {"just off the left edge", one, kNarrow, -318, 10, 0, 10},
        {"off the right edge", one, kNarrow, 1920, 100, 1602, 100},
        {"far above and left", one, kNarrow, -5000, -5000, 0, 0},
        {"far below and right", one, kNarrow, 3000, 3000, 1602, 715},
        {"the extremes", one, kNarrow, INT32_MIN, INT32_MAX, 0, 715},
        {"with the pane, past the right edge", small, kWide, 950, 50, 682, 50},
        {"with the pane, at the bottom right pixel", small, kWide, 1279, 1023, 682, 699},
        {"with the pane, title bar above the screen", small, kWide, -591, -295, 0, 0},
        {"without the pane it fits", small, kNarrow, 950, 50, 950, 50},
        {"on the second screen", two, kNarrow, 2500, 100, 2500, 100},
        {"past the second screen", two, kNarrow, 4000, 100, 3522, 100},
        {"across both, mostly on the second", two, kNarrow, 1800, 100, 1920, 100},
        {"across both, mostly on the first", two, kNarrow, 1700, 100, 1602, 100},
        {"left of the left screen", leftOfMain, kNarrow, -2000, 500, -1280, 500},
        {"below the left screen, nearest", leftOfMain, kNarrow, -500, 1100, -500, 699},
        {"a screen smaller than the window", {{0, 0, 200, 200}}, kNarrow, 500, 500, 0, 0},
        {"an empty screen is none", {{0, 0, 0, 0}, {100, 100, 1380, 1124}}, kNarrow, 0, 0, 100, 100},
        {"no screens known", {}, kNarrow, -5000, -5000, -5000, -5000},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [left, top] = PlaceOnScreen(c.left, c.top, c.width, 325, c.screens);
        EXPECT_EQ(left, c.wantLeft);
        EXPECT_EQ(top, c.wantTop);
    }
}

// The dialog places the window from the saved position at its size when it
// opens, the pane included when the pane is shown, and again when the pane
// is shown and widens it; hiding the pane leaves the window where it is.
TEST(WindowPlacement, OnOpeningAndWhenThePaneIsShown) {
    for (const bool paneShown : {true, false}) {
        SCOPED_TRACE(paneShown ? "pane shown" : "pane hidden");
        TempDir dir;
        WriteBytes(dir.DatFile(), "950\r\n50\r\n");
        if (!paneShown) WriteBytes(dir.PaneFile(), "hidden\r\n");
        MemoryView view;
        view.window.screens = {{0, 0, 1280, 1024}};
        TForm1 form(view, dir.Exe());
        view.Attach(form);
        form.FormShow();
        EXPECT_EQ(view.window.left, paneShown ? 682 : 950);
        EXPECT_EQ(view.window.top, 50);
        form.Button3Click();
        EXPECT_EQ(view.window.left, 682);  // shown now, or hidden where it was
        form.Button3Click();
        EXPECT_EQ(view.window.left, 682);
        EXPECT_EQ(view.window.width, MemoryWindow::kDesignedWidth + (paneShown ? kPreviewPaneWidth : 0));
        form.Button2Click();
        EXPECT_EQ(ReadBytes(dir.DatFile()).substr(0, 8),
                  "\xEF\xBB\xBF"
                  "682\r\n");
    }
}

}  // namespace
