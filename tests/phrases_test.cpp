// The stock phrases file, the side of P2, the note's options' state file and
// notes of several lines in the recent texts and the text box's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <leadernote/Platform.h>
#include "History.h"
#include "MemoryView.h"
#include "Phrases.h"
#include "TestSupport.h"
#include "Unit1.h"

namespace {

using namespace std::string_literals;

const std::string kBom = "\xEF\xBB\xBF";
const std::string kMark = "\xC2\xB6";  // the line mark in UTF-8

// "text" for a phrase, "[text]" for a heading.
std::vector<std::string> Items(const std::vector<TPhrase>& items) {
    std::vector<std::string> r;
    for (const TPhrase& p : items) r.push_back(p.heading ? "[" + U8(p.text) + "]" : U8(p.text));
    return r;
}

std::string Fixture(const char* name) {
    std::ifstream in(std::filesystem::path(TEST_DATA_DIR) / "phrases" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whatever the file holds, the phrases that can be read, under the headings
// of the groups that hold one.
TEST(PhrasesParse, GoodAndDamagedFiles) {
    const std::string long3000(3000, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> want;
    };
    // clang-format off
    const Case cases[] = {
        {"empty", "", {}},
        {"a mark only", kBom, {}},
        {"phrases without a heading", kBom + "R5\r\nC1", {"R5", "C1"}},
        {"a heading and its phrases", kBom + "【仕上げ】\r\nR5\r\nC1\r\n", {"[【仕上げ】]", "R5", "C1"}},
        {"a heading without phrases is left out", "【空】\r\n【次】\r\nR5\r\n【最後】\r\n", {"[【次】]", "R5"}},
        {"spaces around a heading", "  【内壁】\t\r\nR5", {"[【内壁】]", "R5"}},
        {"brackets only are a phrase", "【】\r\n", {"【】"}},
        {"a bracket inside is a phrase", "【外壁】ALC\r\n", {"【外壁】ALC"}},
        {"blank and control lines", "\r\n \r\n\x01\x02\r\n\tR5\r\n", {"R5"}},
        {"repeats are the drafter's", "R5\r\nR5\r\n", {"R5", "R5"}},
        {"several lines with the mark", "A" + kMark + "B\r\n", {"A" + kMark + "B"}},
        {"a line longer than the box", long3000 + "\r\n", {std::string(kNoteBoxLength, 'x')}},
        {"a NUL ends the text", "R5\r\nC1\0t=2.3\r\n"s, {"R5", "C1"}},
        {"malformed UTF-8 after a mark", kBom + "a\xFF" "b\r\n", {"a\xEF\xBF\xBD" "b"}},
        {"UTF-16 with its mark", "\xFF\xFER\0" "5\0\r\0\n\0"s, {"R5"}},
        {"binary", "\x89PNG\r\n\x1A\n\x01\x02\x03\r"s, {U8(leadernote::platform::AnsiToUtf16("\x89PNG"))}},
        {"code page 932 fixture", Fixture("cp932.phrases.txt"),
         {"[【外壁】]", "外壁：ALC板 t=100" + kMark + "アクリル樹脂系吹付タイル", "[【部品】]", "1"}},
        {"UTF-8 fixture with a mark and LF", Fixture("utf8bom.phrases.txt"),
         {"[【内壁】]", "石膏ボード t=12.5", "X={X} Y={Y}"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Items(ParsePhrases(c.bytes, true)), c.want);
    }
    // The start of a longer file: its last line without a line end is left out.
    EXPECT_EQ(Items(ParsePhrases("R5\r\nC", false)), std::vector<std::string>{"R5"});
}

// No limit of twenty; a file far beyond what a list can show gives its
// first kPhraseCount items, never a heading without its phrase.
TEST(PhrasesParse, ManyPhrases) {
    std::string bytes;
    for (int i = 0; i < 6000; ++i)
        bytes += "【G" + std::to_string(i) + "】\r\nP" + std::to_string(i) + "\r\n";
    const std::vector<TPhrase> items = ParsePhrases(bytes, true);
    ASSERT_EQ(items.size(), kPhraseCount);
    EXPECT_FALSE(items.back().heading);
    EXPECT_EQ(U8(items.back().text), "P" + std::to_string(kPhraseCount / 2 - 1));
}

// A missing file, a folder of the name and a file that cannot be read give
// no phrases and never stop the dialog.
TEST(PhrasesFile, MissingOrUnreadable) {
    TempDir dir;
    EXPECT_TRUE(LoadPhrases(dir.PhraseFile().u16string()).empty());
    std::filesystem::create_directory(dir.PhraseFile());
    EXPECT_TRUE(LoadPhrases(dir.PhraseFile().u16string()).empty());
    WriteBytes(dir.TempFile(), kDialogHost);
    ShownDialog d(dir);
    EXPECT_TRUE(d.view.edit3.items.empty());
    d.view.edit3.text = u"R5";
    d.form.Button1Click();
    EXPECT_TRUE(d.form.OKflag);
}

// The text box's list: the host's texts first (each once, as the box holds
// them), then the recent texts, then the phrases with their headings marked.
// The phrases file is never written.
TEST(TextList, HostTextsRecentTextsPhrases) {
    TempDir dir;
    WriteBytes(dir.TempFile(),
               kDialogHost +
                   "ch 0 0 1 0 \"外壁：ALC板\r\n"
                   "ch 0 0 1 0 \"外壁：ALC板\r\n"
                   "ch 0 0 1 0 \"   \r\n"
                   "ch 0 0 1 0 \"C1\r\n");
    WriteBytes(dir.HistFile(), kBom + "R5\r\nA" + kMark + "B\r\n");
    const std::string phrases = "【部品】\r\n1\r\n";
    WriteBytes(dir.PhraseFile(), phrases);
    {
        ShownDialog d(dir);
        const std::vector<std::u16string> want = {u"外壁：ALC板", u"C1",       u"R5",
                                                  u"A\u00B6B",    u"【部品】", u"1"};
        EXPECT_EQ(d.view.edit3.items, want);
        EXPECT_EQ(d.view.edit3.headings, (std::vector<bool>{false, false, false, false, true, false}));
        d.view.edit3.text = u"A\u00B6B";
        EXPECT_EQ(U8(d.form.DialogValues().text), "A\nB");
        d.form.Button1Click();
        ASSERT_TRUE(d.form.OKflag);
    }
    // The note of two lines heads the history as one line with its mark;
    // the host's texts are not kept there.
    EXPECT_EQ(ReadBytes(dir.HistFile()), kBom + "A" + kMark + "B\r\nR5\r\n");
    EXPECT_EQ(ReadBytes(dir.PhraseFile()), phrases);
}

// 右出し or 左出し by the side of P1 on which P2 lies along the drawing's
// axis; none when P2 lies across the axis.
TEST(P2Side, DirectionAlongTheAxis) {
    struct Case {
        double axis, p2x, p2y;
        int32_t want;
    };
    // P1 at (100, 50).
    const Case cases[] = {
        {0, 130, 70, 0},
        {0, 60, 70, 1},
        {0, 100, 90, -1},  // straight above: no side
        // Along 30° ((cos, sin) = (0.87, 0.5)): up and left of P1 is ahead, down and right behind.
        {30, 90, 80, 0},
        {30, 110, 20, 1},
        {30, 120, 60, 0},
        {30, 80, 40, 1},
        {90, 130, 70, 0},
        {90, 70, 30, 1},  // along 90°: the y axis
        {90, 130, 50, -1},
        {180, 130, 70, 1},
        {-90, 70, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << ", P2 (" << c.p2x << ", " << c.p2y << ")");
        TJGdata jg;
        jg.Jikukaku = c.axis;
        jg.IPointN = 2;
        jg.IPoints[1] = {true, 100, 50};
        jg.IPoints[2] = {true, c.p2x, c.p2y};
        EXPECT_EQ(DirectionOfP2(jg), c.want);
    }
    EXPECT_EQ(DirectionOfP2(TJGdata()), -1);  // no points
}

// With the option on, the direction group shows P2's side when the dialog
// opens and when the option is switched on; the drafter may change it after.
TEST(P2Side, TheDialogFollowsIt) {
    TempDir dir;
    WriteBytes(dir.TempFile(), "hk 0\r\nhp1 100 50\r\nhp2 60 70\r\n");  // P2 to the left
    WriteBytes(dir.StateFile(), kBom + "p2Side=1\r\n");
    {
        ShownDialog d(dir);
        EXPECT_TRUE(d.view.check1.checked);
        EXPECT_EQ(d.view.radio2.index, 1);
        d.view.radio2.index = 0;  // the drafter's choice
        d.form.ControlsChanged();
        EXPECT_EQ(d.form.DialogValues().direction, 0);
        d.view.check1.checked = false;
        d.form.CheckBox1Click();
        EXPECT_EQ(d.view.radio2.index, 0);
        d.view.check1.checked = true;
        d.form.CheckBox1Click();
        EXPECT_EQ(d.view.radio2.index, 1);
    }
    std::filesystem::remove(dir.StateFile());
    ShownDialog off(dir);  // off by default: the saved direction
    EXPECT_FALSE(off.view.check1.checked);
    EXPECT_EQ(off.view.radio2.index, 0);
}

// The state file's lines: every key with its value; unknown keys, bad values
// and lines without "=" passed over, each value kept to its edit's length.
TEST(NoteOptions, StateFileLines) {
    const TNoteOptions defaults;
    EXPECT_EQ(OptionLines(defaults),
              (std::vector<std::u16string>{u"pane=shown", u"linePitch=", u"shoulder=0", u"frame=0",
                                           u"frameGap=1", u"p2Side=0", u"coordDecimals=0"}));
    struct Case {
        const char* what;
        std::vector<std::u16string> lines;
        TNoteOptions want;
    };
    TNoteOptions set;
    set.paneShown = false;
    set.linePitch = u"4.5";
    set.shoulder = 2;
    set.frame = 1;
    set.frameGap = u"0.5";
    set.p2Side = true;
    set.coordDecimals = u"2";
    TNoteOptions longPitch;
    longPitch.linePitch = std::u16string(16, u'9');
    const Case cases[] = {
        {"nothing", {}, defaults},
        {"every option", OptionLines(set), set},
        {"spaces around keys and numbers",
         {u" frame = 1 ", u"shoulder= 2"},
         [] {
             TNoteOptions o;
             o.frame = 1;
             o.shoulder = 2;
             return o;
         }()},
        {"out of range and not numbers", {u"frame=3", u"shoulder=-1", u"frame=x", u"shoulder=1.5"}, defaults},
        {"unknown keys and lines without =", {u"colour=red", u"hidden", u"", u"=1"}, defaults},
        {"an edit's text cut to its length", {u"linePitch=" + std::u16string(40, u'9')}, longPitch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TNoteOptions o = ParseOptionLines(c.lines);
        EXPECT_EQ(OptionLines(o), OptionLines(c.want));
    }
}

// The controls take the state file's options at the show and give them back
// at the close; the settings file keeps its eight lines whatever the note.
TEST(NoteOptions, ShownAndSaved) {
    TempDir dir;
    WriteBytes(dir.TempFile(), kDialogHost);
    WriteBytes(dir.StateFile(),
               kBom + "linePitch=4.5\r\nshoulder=1\r\nframe=2\r\nframeGap=0.5\r\ncoordDecimals=2\r\n");
    {
        ShownDialog d(dir);
        EXPECT_EQ(d.view.radio3.index, 1);
        EXPECT_EQ(d.view.radio4.index, 2);
        EXPECT_EQ(U8(d.view.edit4.text), "4.5");
        const TLeaderValues v = d.form.DialogValues();
        EXPECT_EQ(v.linePitch, 4.5);
        EXPECT_EQ(v.shoulder, TShoulder::Split);
        EXPECT_EQ(v.frame, TFrame::Circle);
        EXPECT_EQ(v.frameGap, 0.5);
        EXPECT_EQ(v.coordDecimals, 2);
        d.view.edit5.text = u"";   // empty: the default gap
        d.view.edit6.text = u"9";  // beyond six decimals: six
        EXPECT_EQ(d.form.DialogValues().frameGap, 1.0);
        EXPECT_EQ(d.form.DialogValues().coordDecimals, 6);
        d.view.radio4.index = 1;
        d.view.edit3.text = u"A\u00B6B\u00B6C";
        d.form.Button2Click();
    }
    EXPECT_EQ(ReadBytes(dir.StateFile()),
              kBom +
                  "pane=shown\r\nlinePitch=4.5\r\nshoulder=1\r\nframe=1\r\nframeGap=\r\n"
                  "p2Side=0\r\ncoordDecimals=9\r\n");
    const std::string dat = ReadBytes(dir.DatFile());
    EXPECT_EQ(std::count(dat.begin(), dat.end(), '\n'), 8);
    EXPECT_NE(dat.find("A" + kMark + "B" + kMark + "C\r\n"), std::string::npos);
}

}  // namespace
