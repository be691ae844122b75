// The dialog's preview pane through the in-memory view: shown by default,
// Button3 shows and hides it, its state file, the picture handed over on
// every change, and that previewing writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "FileSteps.h"
#include "MemoryView.h"
#include "Preview.h"
#include "TestSupport.h"
#include "Unit1.h"

namespace {

const std::string kBom = "\xEF\xBB\xBF";
const std::string& kHost = kDialogHost;
const std::string kShownFile = kBom + "shown\r\n";
const std::string kHiddenFile = kBom + "hidden\r\n";
// The state file with every option at its default.
std::string StateBytes(bool shown) {
    return kBom + (shown ? "pane=shown" : "pane=hidden") +
        "\r\nlinePitch=\r\nshoulder=0\r\nframe=0\r\nframeGap=1\r\np2Side=0\r\ncoordDecimals=0\r\n";
}

using Dialog = ShownDialog;

struct PaneTest : ::testing::Test {
    void SetUp() override {
        leadernote::platform::OverrideDecimalSeparator(u'.');
        ASSERT_TRUE(WriteBytes(dir.TempFile(), kHost));
    }
    void TearDown() override { leadernote::platform::OverrideDecimalSeparator(0); }
    TempDir dir;
};

// The text runs of the leader's layer, in order.
std::vector<std::u16string> AnswerTexts(const TPreview& p) {
    std::vector<std::u16string> texts;
    for (const leadernote::scene::Layer& l : p.scene.layers)
        if (l.role == leadernote::scene::Role::Answer)
            for (const leadernote::scene::Primitive& q : l.items)
                if (const auto* t = std::get_if<leadernote::scene::TextRun>(&q.shape))
                    texts.push_back(t->text);
    return texts;
}

// The picture handed over is the model's for the controls as they stand.
void ExpectCurrent(Dialog& d) {
    const TPreview want = BuildPreview(*d.form.JG, d.form.DialogValues());
    const TPreview& got = d.view.preview.last;
    EXPECT_EQ(got.reasons, want.reasons);
    EXPECT_EQ(got.box.x1, want.box.x1);
    EXPECT_EQ(got.box.y1, want.box.y1);
    EXPECT_EQ(got.box.x2, want.box.x2);
    EXPECT_EQ(got.box.y2, want.box.y2);
    ASSERT_EQ(got.scene.layers.size(), want.scene.layers.size());
    for (std::size_t i = 0; i < want.scene.layers.size(); ++i)
        EXPECT_EQ(got.scene.layers[i].items.size(), want.scene.layers[i].items.size());
    EXPECT_EQ(AnswerTexts(got), AnswerTexts(want));
}

// Without a state file the pane is shown and gets the picture of the
// settings' values; Button3 hides it and shows it again, each time with the
// window's size following.
TEST_F(PaneTest, ShownByDefaultAndToggled) {
    Dialog d(dir);
    EXPECT_TRUE(d.form.PreviewShown);
    EXPECT_TRUE(d.view.preview.visible);
    ASSERT_EQ(d.view.preview.scenes, 1);
    EXPECT_EQ(d.view.preview.last.reasons, std::vector{RefusalReason(TLeaderRefusal::Text)});  // no text yet
    ExpectCurrent(d);

    d.form.Button3Click();
    EXPECT_FALSE(d.form.PreviewShown);
    EXPECT_FALSE(d.view.preview.visible);
    // Hidden, changes hand nothing over; shown again, the picture is brought up to date.
    d.view.edit3.text = u"C1";
    d.form.ControlsChanged();
    EXPECT_EQ(d.view.preview.scenes, 1);
    d.form.Button3Click();
    EXPECT_TRUE(d.view.preview.visible);
    EXPECT_EQ(d.view.preview.scenes, 2);
    EXPECT_EQ(AnswerTexts(d.view.preview.last), std::vector<std::u16string>{u"C1"});
    ExpectCurrent(d);
}

// Every change of a control that the views report hands over the picture of
// the values as they stand now: what OK would write, or why it would refuse.
TEST_F(PaneTest, PictureFollowsEveryChange) {
    Dialog d(dir);
    struct Change {
        const char* what;
        void (*apply)(MemoryView&);
        TLeaderRefusal reason;
    };
    // clang-format off
    const Change changes[] = {
        {"a key in the text", [](MemoryView& v) { v.edit3.text = u"C"; }, TLeaderRefusal::None},
        {"the next key", [](MemoryView& v) { v.edit3.text = u"C1"; }, TLeaderRefusal::None},
        {"a recent text chosen", [](MemoryView& v) { v.edit3.text = u"4-\u03C66\u30AD\u30EA"; }, TLeaderRefusal::None},
        {"another mark", [](MemoryView& v) { v.radio1.index = 8; }, TLeaderRefusal::None},
        {"the other direction", [](MemoryView& v) { v.radio2.index = 1; }, TLeaderRefusal::None},
        {"another style", [](MemoryView& v) { v.combo.index = 4; }, TLeaderRefusal::None},
        {"a distance", [](MemoryView& v) { v.edit2.text = u"2"; }, TLeaderRefusal::None},
        {"a scale of 0", [](MemoryView& v) { v.edit1.text = u"0"; }, TLeaderRefusal::Scale},
        {"the scale typed on", [](MemoryView& v) { v.edit1.text = u"0.5"; }, TLeaderRefusal::None},
        {"a distance too large", [](MemoryView& v) { v.edit2.text = u"1e999"; }, TLeaderRefusal::Distance},
        {"the text emptied", [](MemoryView& v) { v.edit2.text = u"1"; v.edit3.text = u" "; }, TLeaderRefusal::Text},
    };
    // clang-format on
    int scenes = d.view.preview.scenes;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(d.view);
        d.form.ControlsChanged();
        EXPECT_EQ(d.view.preview.scenes, ++scenes);
        const std::u16string reason = RefusalReason(c.reason);
        EXPECT_EQ(d.view.preview.last.reasons,
                  reason.empty() ? std::vector<std::u16string>{} : std::vector{reason});
        ExpectCurrent(d);
    }
    // After the close nothing more is handed over.
    d.form.Button2Click();
    d.form.ControlsChanged();
    EXPECT_EQ(d.view.preview.scenes, scenes);
}

// Started without the host (no exchange file beside the program), the pane
// says so under the picture, after any refusal, and OK is not refused for
// it; with the file there, it is not said.
TEST_F(PaneTest, MissingExchangeFileIsSaid) {
    const std::u16string noFile = PreviewNote(TPreviewNote::NoExchangeFile);
    for (const bool there : {true, false}) {
        SCOPED_TRACE(there ? "with the file" : "without it");
        TempDir dir;
        if (there) { ASSERT_TRUE(WriteBytes(dir.TempFile(), kHost)); }
        Dialog d(dir);
        std::vector<std::u16string> want = {RefusalReason(TLeaderRefusal::Text)};
        if (!there) want.push_back(noFile);
        EXPECT_EQ(d.view.preview.last.reasons, want);
        d.view.edit3.text = u"C1";
        d.form.ControlsChanged();
        EXPECT_EQ(d.view.preview.last.reasons, there ? std::vector<std::u16string>{} : std::vector{noFile});
        d.form.Button1Click();
        EXPECT_TRUE(d.form.OKflag);
    }
}

// The pane's state: 1.0.0's file (a line "hidden" or "shown") is read while
// the state file is not there yet; the state file is written at every close,
// shown or hidden as the pane was, and read at the next show, the old file
// left as it was and no longer read. A missing or unreadable file shows the pane.
TEST_F(PaneTest, StateFile) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // before the run; none: no file
        bool shownAtStart;
        int clicks;  // of Button3
        bool ok;
        bool shownAfter;
    };
    const std::string huge(1 << 20, 'x');
    // clang-format off
    const Case cases[] = {
        {"no file", std::nullopt, true, 0, false, true},
        {"no file, hidden", std::nullopt, true, 1, false, false},
        {"no file, hidden, OK", std::nullopt, true, 1, true, false},
        {"shown", kShownFile, true, 0, true, true},
        {"hidden", kHiddenFile, false, 0, false, false},
        {"hidden, shown again", kHiddenFile, false, 1, true, true},
        {"hidden, clicked twice", kHiddenFile, false, 2, false, false},
        {"without byte-order mark or line end", "hidden", false, 0, false, false},
        {"blanks around", " hidden\t\r\nshown\r\n", false, 0, false, false},
        {"UTF-16", std::string("\xFF\xFEh\0i\0d\0d\0e\0n\0", 14), false, 0, false, false},
        {"a longer file", "hidden\r\n" + huge, false, 0, false, false},
        {"empty", "", true, 0, false, true},
        {"another word", "Hidden\r\n", true, 0, false, true},
        {"a number", "0\r\n", true, 0, false, true},
        {"hidden on the second line", "\r\nhidden\r\n", true, 0, false, true},
        {"binary", std::string("\0\xFF\x01hidden", 10), true, 0, false, true},
        {"huge, no line end", huge, true, 0, false, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(WriteBytes(dir.TempFile(), kHost));
        if (c.file) { ASSERT_TRUE(WriteBytes(dir.PaneFile(), *c.file)); }
        {
            Dialog d(dir);
            EXPECT_EQ(U8(d.form.PaneFile), U8(dir.PaneFile().u16string()));
            EXPECT_EQ(d.view.preview.visible, c.shownAtStart);
            EXPECT_EQ(d.view.preview.scenes, c.shownAtStart ? 1 : 0);
            for (int i = 0; i < c.clicks; ++i) d.form.Button3Click();
            d.view.edit3.text = u"C1";
            if (c.ok) d.form.Button1Click();
            else d.form.Button2Click();
            EXPECT_EQ(d.form.OKflag, c.ok);
        }
        EXPECT_EQ(ReadBytes(dir.StateFile()), StateBytes(c.shownAfter));
        EXPECT_EQ(std::filesystem::exists(dir.PaneFile()), c.file.has_value());
        if (c.file) { EXPECT_EQ(ReadBytes(dir.PaneFile()), *c.file); }
        EXPECT_EQ(LeftoverNewFiles(dir.path), std::vector<std::string>{});
        // Read once: the old file says the opposite now, the state file counts.
        ASSERT_TRUE(WriteBytes(dir.PaneFile(), c.shownAfter ? kHiddenFile : kShownFile));
        Dialog next(dir);
        EXPECT_EQ(next.view.preview.visible, c.shownAfter);
    }
}

// A state file that cannot be written is skipped: the dialog closes as
// ever, an old file stays as it was and nothing is left beside it.
TEST_F(PaneTest, UnwritableStateFileIsSkipped) {
    using leadernote::platform::system::FileStep;
    struct Case {
        const char* what;
        FileStep refused;  // the step of the state file's save that fails
        bool oldFile;      // else a folder has the file's name
    };
    const Case cases[] = {
        {"new file refused", FileStep::Create, true},
        {"rename refused", FileStep::Rename, true},
        {"a folder of the name", FileStep::Rename, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(WriteBytes(dir.TempFile(), kHost));
        if (c.oldFile) {
            ASSERT_TRUE(WriteBytes(dir.StateFile(), StateBytes(true)));
        } else {
            std::filesystem::create_directory(dir.StateFile());
        }
        Dialog d(dir);
        EXPECT_TRUE(d.view.preview.visible);
        d.form.Button3Click();
        d.view.edit3.text = u"C1";
        {
            const FileStepHookScope refuse([&](FileStep step, std::u16string_view name, std::size_t) {
                return !(c.oldFile && step == c.refused && NameEndsWith(name, u"leadernote.state.txt"));
            });
            d.form.Button1Click();
        }
        EXPECT_TRUE(d.form.OKflag);
        EXPECT_NE(ReadBytes(dir.TempFile()).find("C1"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(dir.DatFile()));
        if (c.oldFile) {
            EXPECT_EQ(ReadBytes(dir.StateFile()), StateBytes(true));
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(dir.StateFile()));
        }
        EXPECT_EQ(LeftoverNewFiles(dir.path), std::vector<std::string>{});
    }
}

// Previewing writes nothing: until the close no file appears or changes,
// the host's context queues nothing, and the settings file then holds the
// same eight lines as after a run without the pane.
TEST_F(PaneTest, PreviewingSavesNothing) {
    const std::string dat = kBom + "20\r\n30\r\n4\r\n2\r\n0\r\n1\r\n0.5\r\nR5\r\n";
    std::string datAfter[2];
    for (const bool previewing : {false, true}) {
        SCOPED_TRACE(previewing ? "previewing" : "without the pane");
        TempDir dir;
        ASSERT_TRUE(WriteBytes(dir.TempFile(), kHost));
        ASSERT_TRUE(WriteBytes(dir.DatFile(), dat));
        if (!previewing) { ASSERT_TRUE(WriteBytes(dir.PaneFile(), kHiddenFile)); }
        const auto before = [&] {
            std::vector<std::pair<std::string, std::string>> files;
            for (const auto& e : std::filesystem::directory_iterator(dir.path))
                files.emplace_back(e.path().filename().string(), ReadBytes(e.path()));
            std::sort(files.begin(), files.end());
            return files;
        };
        const auto files = before();
        Dialog d(dir);
        d.view.edit3.text = u"C1";
        d.form.ControlsChanged();
        d.view.edit1.text = u"0";
        d.form.ControlsChanged();
        d.form.Button3Click();
        d.form.Button3Click();
        d.view.edit1.text = u"3";
        d.form.ControlsChanged();
        EXPECT_EQ(before(), files);
        EXPECT_EQ(d.form.JG->t_MemN, 0);
        d.form.Button2Click();
        EXPECT_EQ(ReadBytes(dir.TempFile()), kHost);
        datAfter[previewing] = ReadBytes(dir.DatFile());
    }
    EXPECT_EQ(datAfter[true], datAfter[false]);
    EXPECT_EQ(datAfter[true], kBom + "20\r\n30\r\n4\r\n3\r\n0\r\n1\r\n0.5\r\nC1\r\n");
}

// What a paste into the annotation text box leaves out: only what finds no
// room under its limit, the pasted lines counted as the box holds them (each
// line break one mark, CR LF too; the line breaks at the end none).
TEST(PasteCut, WhatIsLeftOut) {
    const std::u16string x336(336, u'x');
    struct Case {
        const char* what;
        std::u16string pasted;
        int32_t room;
        bool length;
    };
    // clang-format off
    const Case cases[] = {
        {"one short line", u"R5", 255, false},
        {"two lines", u"R5\r\nC1", 255, false},
        {"two lines, just the room left", u"R5\r\nC1", 5, false},
        {"two lines, one more than the room", u"R5\r\nC1", 4, true},
        {"a line and its line break", u"R5\r\n", 2, false},
        {"a line and blank lines", u"R5\n\r\n\r", 2, false},
        {"336 characters", x336, 255, true},
        {"just the room left", u"ABC", 3, false},
        {"one more than the room", u"ABCD", 3, true},
        {"no room at all", u"A", 0, true},
        {"a NUL ends the text", std::u16string(u"R5\0C1", 5), 2, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PasteCut(c.pasted, c.room).length, c.length);
    }
    EXPECT_EQ(U8(PasteCutNote({})), "");
    EXPECT_EQ(U8(PasteCutNote({true})),
              "貼り付けた文字のうち" + std::to_string(kNoteBoxLength) + "文字を超えた分を省きました");
}

// The box's text and the note: line breaks as marks and back, CR LF one break.
TEST(NoteBox, LineBreaksAndMarks) {
    struct Case {
        const char* what;
        std::u16string text;
        bool paste;
        std::u16string box;
    };
    const std::u16string m(1, kLineMark);
    const Case cases[] = {
        {"one line", u"R5", false, u"R5"},
        {"CR LF, CR and LF", u"A\r\nB\rC\nD", false, u"A" + m + u"B" + m + u"C" + m + u"D"},
        {"a blank line between", u"A\r\n\r\nB", false, u"A" + m + m + u"B"},
        {"LF CR is two breaks", u"A\n\rB", false, u"A" + m + m + u"B"},
        {"typed breaks at the end stay", u"A\r\n", false, u"A" + m},
        {"pasted breaks at the end go", u"A\r\n\n", true, u"A"},
        {"pasted breaks at the start stay", u"\r\nA", true, m + u"A"},
        {"only breaks pasted", u"\r\n\r\n", true, u""},
        {"a NUL ends the text", std::u16string(u"A\nB\0C", 5), false, u"A" + m + u"B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(U8(BoxFromText(c.text, c.paste)), U8(c.box));
    }
    EXPECT_EQ(U8(NoteFromBox(u"外壁：ALC板 t=100" + m + u"アクリル樹脂系吹付タイル")),
              "外壁：ALC板 t=100\nアクリル樹脂系吹付タイル");
    EXPECT_EQ(kNoteBoxLength, 10 * 255 + 9);
}

// A cut paste is said in the reason line while the text is what the paste
// left, beside a refusal's reason; OK still writes the leader.
TEST_F(PaneTest, CutPasteIsSaidUntilTheTextChanges) {
    Dialog d(dir);
    const std::string note =
        "貼り付けた文字のうち" + std::to_string(kNoteBoxLength) + "文字を超えた分を省きました";
    d.view.edit3.text = u"R5";
    d.form.Edit3Pasted({true});
    EXPECT_EQ(d.view.preview.last.reasons,
              std::vector<std::u16string>{leadernote::platform::Utf8ToUtf16(note)});
    d.view.edit1.text = u"0";  // a scale OK refuses: both are said
    d.form.ControlsChanged();
    EXPECT_EQ(d.view.preview.last.reasons,
              (std::vector<std::u16string>{RefusalReason(TLeaderRefusal::Scale),
                                           leadernote::platform::Utf8ToUtf16(note)}));
    d.view.edit1.text = u"1";
    d.form.ControlsChanged();
    EXPECT_EQ(d.view.preview.last.reasons,
              std::vector<std::u16string>{leadernote::platform::Utf8ToUtf16(note)});
    d.view.edit3.text = u"R5a";  // typed on: the note is gone
    d.form.ControlsChanged();
    EXPECT_TRUE(d.view.preview.last.reasons.empty());
    d.view.edit3.text = u"R5";
    d.form.ControlsChanged();
    EXPECT_EQ(d.view.preview.last.reasons,
              std::vector<std::u16string>{
                  leadernote::platform::Utf8ToUtf16(note)});  // the same text as the paste left
    d.form.Edit3Pasted({});                           // a paste that left nothing out
    EXPECT_TRUE(d.view.preview.last.reasons.empty());
    d.form.Edit3Pasted({true});
    d.form.Button1Click();
    EXPECT_TRUE(d.form.OKflag);
    EXPECT_NE(ReadBytes(dir.TempFile()).find("R5"), std::string::npos);
}

}  // namespace
