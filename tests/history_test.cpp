// The recent annotation texts: the ordering rules, the history file's bytes
// and its round trip, files that are damaged, foreign or huge, and the
// dialog's use of it (filled at show, written after OK only).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileSteps.h"
#include <leadernote/Platform.h>
#include "History.h"
#include "MemoryView.h"
#include "TestSupport.h"
#include "Unit1.h"

namespace {

using namespace std::string_literals;
using Texts = std::vector<std::u16string>;
const std::string kBom = "\xEF\xBB\xBF";

// Texts as UTF-8, for readable failures.
std::vector<std::string> U8s(const Texts& texts) {
    std::vector<std::string> r;
    for (const std::u16string& t : texts) r.push_back(U8(t));
    return r;
}

// "t1" .. "tN"
Texts Numbered(int n) {
    Texts r;
    for (int i = 1; i <= n; ++i) r.push_back(u"t" + U16(std::to_string(i)));
    return r;
}

// The texts, each followed by `end`.
std::string Lines(const Texts& texts, const std::string& end = "\r\n") {
    std::string s;
    for (const std::u16string& t : texts) s += U8(t) + end;
    return s;
}

// The history file's bytes for these texts.
std::string FileOf(const Texts& texts) { return kBom + Lines(texts); }

TEST(HistoryOrder, ConfirmedTextGoesFirst) {
    const Texts twenty = Numbered(20);
    Texts newOnFull = {u"new"};
    newOnFull.insert(newOnFull.end(), twenty.begin(), twenty.end() - 1);
    Texts lastOnTop = {u"t20"};
    lastOnTop.insert(lastOnTop.end(), twenty.begin(), twenty.end() - 1);
    // The box's limit: ten lines of 255 and the marks between them.
    const std::u16string kanjiBox(kNoteBoxLength, u'\u5B57');
    const std::u16string x254(kNoteBoxLength - 1, u'x');
    struct Case {
        const char* name;
        std::u16string text;
        Texts before, after;
    };
    // clang-format off
    const Case cases[] = {
        {"first text", u"C1", {}, {u"C1"}},
        {"a new text on top", u"R5", {u"C1", u"t=2.3"}, {u"R5", u"C1", u"t=2.3"}},
        {"used again: moves to the top", u"t=2.3", {u"C1", u"R5", u"t=2.3"}, {u"t=2.3", u"C1", u"R5"}},
        {"already on top", u"C1", {u"C1", u"R5"}, {u"C1", u"R5"}},
        {"a full list drops its oldest", u"new", twenty, newOnFull},
        {"the oldest used again", u"t20", twenty, lastOnTop},
        {"empty: not kept", u"", {u"C1"}, {u"C1"}},
        {"spaces: not kept", u" \u3000 ", {u"C1"}, {u"C1"}},
        {"control characters only: not kept", u"\t\r\n", {u"C1"}, {u"C1"}},
        {"as written into the drawing", u"R\t5\r\n", {u"C1", u"R5"}, {u"R5", u"C1"}},
        {"spaces and case are the text's own", u" r5 ", {u"R5", u"r5"}, {u" r5 ", u"R5", u"r5"}},
        {"cut to the length of the box", std::u16string(kNoteBoxLength + 45, u'\u5B57'), {kanjiBox}, {kanjiBox}},
        {"a pair at the cut is left out whole", x254 + u"\U0002000By", {}, {x254}},
        {"a pair before the cut stays", std::u16string(kNoteBoxLength - 2, u'x') + u"\U0002000By",
         {}, {std::u16string(kNoteBoxLength - 2, u'x') + u"\U0002000B"}},
        {"a lone surrogate as the file keeps it", std::u16string(u"a\xD800" "b"), {}, {u"a\uFFFDb"}},
        {"a lone high surrogate at the cut", x254 + u"\xD800" u"y", {}, {x254 + u"\uFFFD"}},
        {"a list edited by hand is tidied", u"C1", {u"R5", u"", u"R5", u"  ", u"x\ty", u"C1"},
         {u"C1", u"R5", u"xy"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As UTF-16: in UTF-8 a lone surrogate and U+FFFD look the same.
        EXPECT_EQ(PushHistory(c.text, c.before), c.after);
    }
}

class HistoryFile : public ::testing::Test {
protected:
    std::u16string Path() const { return dir.HistFile().u16string(); }
    Texts Load(bool wantRead = true) const {
        Texts texts = {u"stale"};
        EXPECT_EQ(LoadHistory(Path(), texts), wantRead);
        return texts;
    }
    TempDir dir;
};

// UTF-8 with a byte-order mark, CR LF after every text; what is saved loads
// back as it was, and a save replaces the whole file, leaving nothing beside it.
TEST_F(HistoryFile, SavedBytesAndRoundTrip) {
    const Texts texts = {u"4-\u03C66\u30AD\u30EA", u"\U0002000B", u" R5 ", std::u16string(255, u'\u5B57')};
    ASSERT_TRUE(WriteBytes(dir.HistFile(), std::string(100000, 'x')));
    ASSERT_TRUE(SaveHistory(Path(), texts));
    std::string want = kBom +
        "4-\xCF\x86"
        "6\xE3\x82\xAD\xE3\x83\xAA\r\n\xF0\xA0\x80\x8B\r\n R5 \r\n";
    for (int i = 0; i < 255; ++i) want += "\xE5\xAD\x97";
    EXPECT_EQ(ReadBytes(dir.HistFile()), want + "\r\n");
    EXPECT_EQ(U8s(Load()), U8s(texts));
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path), std::filesystem::directory_iterator()),
        1);

    ASSERT_TRUE(SaveHistory(Path(), {}));
    EXPECT_EQ(ReadBytes(dir.HistFile()), kBom);
    EXPECT_TRUE(Load().empty());
}

// Whatever the file holds, loading gives the usable texts that could be read.
TEST_F(HistoryFile, DamagedAndForeignFiles) {
    const std::string over20 = Lines(Numbered(25));
    const std::vector<std::string> first20 = U8s(Numbered(20));
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> want;
    };
    // clang-format off
    const Case cases[] = {
        {"empty", "", {}},
        {"byte-order mark only", kBom, {}},
        {"no line end", kBom + "C1", {"C1"}},
        {"LF, CR and CR LF", kBom + "a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"code page 932 without a mark", "R5\r\n\x92\x8D\x8B\x4C\r\n", {"R5", "\xE6\xB3\xA8\xE8\xA8\x98"}},
        {"UTF-8 without a mark", "R5\r\n\xE6\xB3\xA8\xE8\xA8\x98\r\n", {"R5", "\xE6\xB3\xA8\xE8\xA8\x98"}},
        {"no mark, a sequence too long", "\xC0\xAFR5", {U8(leadernote::platform::AnsiToUtf16("\xC0\xAFR5"))}},
        {"no mark, a surrogate in UTF-8", "\xED\xA0\x80" "5", {U8(leadernote::platform::AnsiToUtf16("\xED\xA0\x80" "5"))}},
        {"UTF-16 with its mark", "\xFF\xFER\0" "5\0\r\0\n\0C\0" "1\0"s, {"R5", "C1"}},
        {"malformed UTF-8", kBom + "a\xFF" "b\r\n\xC3\r\n", {"a\xEF\xBF\xBD" "b", "\xEF\xBF\xBD"}},
        {"a NUL ends the text", kBom + "R5\r\nC1" + '\0' + "t=2.3\r\n", {"R5", "C1"}},
        {"blank, repeated and control lines", kBom + "\r\n   \r\nR5\r\n\tR5\r\n\x01\x1F\r\n", {"R5"}},
        {"notes of blank lines only", kBom + "\xC2\xB6\r\n \xC2\xB6 \xC2\xB6\r\nR5\xC2\xB6\r\n", {"R5\xC2\xB6"}},
        {"more than twenty texts", kBom + over20, first20},
        {"a line longer than a text", kBom + std::string(3000, 'x') + "\r\nC1", {std::string(kNoteBoxLength, 'x'), "C1"}},
        {"binary", "\x89PNG\r\n\x1A\n\x01\x02\x03\r"s, {U8(leadernote::platform::AnsiToUtf16("\x89PNG"))}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(dir.HistFile(), c.bytes));
        EXPECT_EQ(U8s(Load()), c.want);
    }
    std::filesystem::remove(dir.HistFile());
    EXPECT_TRUE(Load().empty());  // missing: an empty list, and it may be written
}

// Of a huge file only the start is read: the first texts are there, a text
// hidden behind megabytes (or a few hundred kilobytes) of blank lines is not
// looked for, and a file without line ends gives its first characters.
TEST_F(HistoryFile, HugeFiles) {
    const std::string over20 = Lines(Numbered(30));
    const std::string blanks(4 << 20, '\n');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> want;
    };
    // clang-format off
    const Case cases[] = {
        {"twenty texts first", kBom + over20 + std::string(8 << 20, 'x'), U8s(Numbered(20))},
        {"texts after blank lines", kBom + std::string(100000, '\n') + "late\r\n", {"late"}},
        {"few texts, then megabytes", kBom + "C1\r\nR5\r\n" + blanks + "far\r\n", {"C1", "R5"}},
        {"past the last read", kBom + "C1\r\n" + std::string(3 << 20, '\n') + "far\r\n", {"C1"}},
        {"no line end at all", kBom + std::string(3 << 20, 'x'), {std::string(kNoteBoxLength, 'x')}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(dir.HistFile(), c.bytes));
        EXPECT_EQ(U8s(Load()), c.want);
    }
}

// The start of a longer file: a last line without its end is partial, and
// kept only when the part read is longer than a text is kept.
TEST(HistoryParse, StartOfALongerFile) {
    const std::string x255(kNoteBoxLength, 'x'), x256(kNoteBoxLength + 1, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        bool whole;
        std::vector<std::string> want;
    };
    // clang-format off
    const Case cases[] = {
        {"whole: the last line counts", kBom + "C1\r\nR5", true, {"C1", "R5"}},
        {"cut: the last line is partial", kBom + "C1\r\nR5", false, {"C1"}},
        {"cut after a line end", kBom + "C1\r\nR5\r\n", false, {"C1", "R5"}},
        {"cut after a CR", kBom + "C1\r", false, {"C1"}},
        {"cut in a character", kBom + x255 + "\xE5\xAD", false, {}},
        {"cut past the kept length", kBom + x256 + "\xE5\xAD", false, {x255}},
        {"no mark, cut in a character: UTF-8", "C1\r\n" + x256 + "\xE5\xAD", false, {"C1", x255}},
        {"no mark, whole, ending in half a character", "C1\r\n\xE5\xAD", true,
         {"C1", U8(leadernote::platform::AnsiToUtf16("\xE5\xAD"))}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(U8s(ParseHistory(c.bytes, c.whole)), c.want);
    }
}

using Dialog = ShownDialog;

// The list filled at show; OK puts the confirmed text first.
TEST(FormHistory, ShownAndRecordedAfterOk) {
    TempDir dir;
    const std::string dat = kBom + "50\r\n50\r\n0\r\n1\r\n0\r\n0\r\n0.5\r\nR5\r\n";
    ASSERT_TRUE(WriteBytes(dir.DatFile(), dat));
    ASSERT_TRUE(WriteBytes(dir.HistFile(), FileOf({u"C1", u"R5", u"t=2.3"})));
    Dialog d(dir);
    EXPECT_EQ(U8(d.form.HistFile), U8(dir.HistFile().u16string()));
    EXPECT_EQ(U8s(d.view.edit3.items), (std::vector<std::string>{"C1", "R5", "t=2.3"}));
    EXPECT_EQ(U8(d.view.edit3.text), "R5");  // the settings' text, not an item
    d.form.Button1Click();
    EXPECT_EQ(ReadBytes(dir.HistFile()), FileOf({u"R5", u"C1", u"t=2.3"}));
    EXPECT_EQ(ReadBytes(dir.DatFile()), dat);  // the settings keep their eight lines
    EXPECT_NE(ReadBytes(dir.TempFile()).find("R5"), std::string::npos);
}

// Files without a byte-order mark (data/history): UTF-8 as an editor saves
// it by default is read as UTF-8, code page 932 as code page 932, and UTF-8
// with a line in code page 932, which is not UTF-8, in the code page. OK
// writes the texts back as they were shown, in UTF-8 with its mark.
TEST(FormHistory, FilesWithoutAMark) {
    const std::filesystem::path data = std::filesystem::path(TEST_DATA_DIR) / "history";
    const std::vector<std::string> texts = {"\xE5\xBC\x95\xE5\x87\xBA\xE6\xB3\xA8\xE8\xA8\x98",  // 引出注記
                                            "4-\xCF\x86"
                                            "6\xE3\x82\xAD\xE3\x83\xAA",
                                            "R5"};  // 4-φ6キリ
    struct Case {
        const char* file;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"utf8_no_mark.txt", texts},
        {"cp932.txt", texts},
        {"utf8_with_cp932_line.txt",
         {U8(leadernote::platform::AnsiToUtf16("\xE8\xA8\x98\xE6\xB3\xA8")), "\xE3\x82\xAD\xE3\x83\xAA",
          "R5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        std::filesystem::copy_file(data / c.file, dir.HistFile());
        Dialog d(dir);
        EXPECT_EQ(U8s(d.view.edit3.items), c.items);
        d.view.edit3.text = u"C1";
        d.form.Button1Click();
        std::string want = kBom + "C1\r\n";
        for (const std::string& t : c.items) want += t + "\r\n";
        EXPECT_EQ(ReadBytes(dir.HistFile()), want);
    }
}

// Cancel, the close box and a refused OK leave the history as it was, or
// absent.
TEST(FormHistory, NotWrittenWithoutOk) {
    const std::string before = FileOf({u"C1"});
    for (const bool file : {false, true}) {
        for (const std::string how : {"Cancel", "close box", "blank text"}) {
            SCOPED_TRACE(how + (file ? ", file" : ", no file"));
            TempDir dir;
            if (file) { ASSERT_TRUE(WriteBytes(dir.HistFile(), before)); }
            Dialog d(dir);
            d.view.edit3.text = how == "blank text" ? u" " : u"R5";
            if (how == "Cancel") d.form.Button2Click();
            else if (how == "close box") d.view.window.Close();
            else d.form.Button1Click();
            EXPECT_EQ(std::filesystem::exists(dir.HistFile()), file);
            if (file) { EXPECT_EQ(ReadBytes(dir.HistFile()), before); }
        }
    }
}

// A file of more than twenty texts, or with lines that are no texts, is
// rewritten with the confirmed text and the first usable ones, never fewer.
TEST(FormHistory, DamagedFileKeepsWhatCouldBeRead) {
    TempDir dir;
    ASSERT_TRUE(
        WriteBytes(dir.HistFile(), kBom + "\x01\r\n" + Lines(Numbered(25), "\r\n\r\n") + '\0' + "\xFF\xFE"));
    Dialog d(dir);
    d.view.edit3.text = u"t7";
    d.form.Button1Click();
    Texts want = Numbered(20);
    want.erase(want.begin() + 6);
    want.insert(want.begin(), u"t7");
    EXPECT_EQ(ReadBytes(dir.HistFile()), FileOf(want));
}

// When the new file cannot be made, or cannot take the old one's name, OK
// still writes the leader and the old file stays; nothing is left beside it.
TEST(FormHistory, UnwritableHistoryIsSkipped) {
    using leadernote::platform::system::FileStep;
    struct Case {
        const char* what;
        FileStep refused;  // the step of the history's save that fails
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
        if (c.oldFile) {
            ASSERT_TRUE(WriteBytes(dir.HistFile(), FileOf({u"C1"})));
        } else {
            std::filesystem::create_directory(dir.HistFile());
        }
        Dialog d(dir);
        d.view.edit3.text = u"R5";
        {
            const FileStepHookScope refuse([&](FileStep step, std::u16string_view name, std::size_t) {
                return !(c.oldFile && step == c.refused && NameEndsWith(name, u"leadernote.history.txt"));
            });
            d.form.Button1Click();
        }
        EXPECT_TRUE(d.form.OKflag);
        EXPECT_NE(ReadBytes(dir.TempFile()).find("R5"), std::string::npos);
        if (c.oldFile) {
            EXPECT_EQ(ReadBytes(dir.HistFile()), FileOf({u"C1"}));
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(dir.HistFile()));
        }
        EXPECT_EQ(LeftoverNewFiles(dir.path), std::vector<std::string>{});
    }
}

}  // namespace
