// The output buffer, S_Init and the writing of the exchange file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <leadernote/MyFunc.h>
#include "ContextInternals.h"
#include "TestSupport.h"
#include "Utf8Reference.h"

namespace {
using P = TJGdataInternals;
namespace fs = std::filesystem;

bool AnsiIsCp932() { return leadernote::platform::Utf16ToAnsi(u"あ") == "\x82\xA0"; }

// A fresh folder of its own, removed afterwards.
class TempDir {
public:
    TempDir() {
        const std::string name = "leadernote_writer_" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
        path_ = fs::temp_directory_path() / name;
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::u16string File(const std::u16string& name) const { return (path_ / fs::path(name)).u16string(); }

private:
    fs::path path_;
};

std::string Bytes(const std::u16string& fn) {
    std::string b;
    EXPECT_TRUE(leadernote::platform::ReadWholeFile(fn, b));
    return b;
}

const std::string kBom = "\xEF\xBB\xBF";

std::string Repeat(std::string_view s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// After S_Init every attribute command writes its record once, whatever the
// file read before left: the value S_Init starts from and the value the file
// set last both go out on the first call, and a second call with the same
// value writes nothing. The reader's pending state and the host's current
// values stay; so does what was queued.
TEST(Writer, SInitMakesEachAttributeCommandWriteOnce) {
    const std::vector<const char*> host = {"lg3", "ly4",  "lc5", "lt6", "lw7",   "cn0 9 8 7 6", "cc4",
                                           "cn\"$<F>", "pn3", "lc10 77", "pl", "msg", "z1", "hhp4"};
    struct Case {
        const char* what;
        std::function<void(TJGdata&)> call;
        const char16_t* record;
    };
    // clang-format off
    const Case cases[] = {
        {"S_LGrp at the start value", [](TJGdata& g) { g.S_LGrp(0); }, u"lg0"},
        {"S_LGrp at the file's value", [](TJGdata& g) { g.S_LGrp(3); }, u"lg3"},
        {"S_Lay at the start value", [](TJGdata& g) { g.S_Lay(0); }, u"ly0"},
        {"S_Lay at the file's value", [](TJGdata& g) { g.S_Lay(4); }, u"ly4"},
        {"S_Col at the start value", [](TJGdata& g) { g.S_Col(1, 0); }, u"lc1"},
        {"S_Col at the file's value", [](TJGdata& g) { g.S_Col(5, 0); }, u"lc5"},
        {"S_Ltp at the start value", [](TJGdata& g) { g.S_Ltp(1, 0); }, u"lt1"},
        {"S_Ltp at the file's value", [](TJGdata& g) { g.S_Ltp(6, 0); }, u"lt6"},
        {"S_Wid at the start value", [](TJGdata& g) { g.S_Wid(0); }, u"lw0"},
        {"S_Wid at the file's value", [](TJGdata& g) { g.S_Wid(7); }, u"lw7"},
        {"S_Mjs at the start value", [](TJGdata& g) { g.S_Mjs(1, 2, 2, 0, 1, 0); }, u"cn1"},
        {"S_Mjs at the file's value", [](TJGdata& g) { g.S_Mjs(0, 9, 8, 7, 6, 0); }, u"cn0 9 8 7 6"},
        {"S_Mbs at the start value", [](TJGdata& g) { g.S_Mbs(0); }, u"cc0"},
        {"S_Mbs at the file's value", [](TJGdata& g) { g.S_Mbs(4); }, u"cc4"},
        {"S_Font at the start value", [](TJGdata& g) { g.S_Font(u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>"); },
         u"cn\"$<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>"},
        {"S_Font at the file's value", [](TJGdata& g) { g.S_Font(u"<F>"); }, u"cn\"$<F>"},
        {"S_PCol at the start value", [](TJGdata& g) { g.S_PCol(1, 0); }, u"pn1"},
        {"S_PCol at the file's value", [](TJGdata& g) { g.S_PCol(3, 0); }, u"pn3"},
        {"S_SCol at the start value", [](TJGdata& g) { g.S_SCol(0); }, u"lc10 0"},
        {"S_SCol at the file's value", [](TJGdata& g) { g.S_SCol(77); }, u"lc10 77"},
        {"S_SColRGB at the start value", [](TJGdata& g) { g.S_SColRGB(0, 0, 0); }, u"lc10 0"},
        {"S_SColRGB at the file's value", [](TJGdata& g) { g.S_SColRGB(77, 0, 0); }, u"lc10 77"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TJGdata g;
        for (const char* l : host) g.ParseTempLine(U16(l));
        g.SendMem(u"kept");
        g.S_Init();
        // The indicated point and the attribute bits the file left pending still go to the next
        // entity, with the attributes S_Init set.
        g.A_Line(0, 0, 1, 1);
        ASSERT_EQ(g.EntLineN, 1);
        const TCadEntAttr& at = g.EntLine[0].att;
        EXPECT_EQ(std::vector<int>({at.IPNo, at.Attr, at.LGrp, at.Lay, at.Col, at.Ltp, at.Wid}),
                  std::vector<int>({4, 1, 0, 0, 1, 1, 0}));
        c.call(g);
        c.call(g);
        EXPECT_EQ(QueuedLines(g), std::vector<std::u16string>({u"kept", c.record}));
        EXPECT_EQ(std::vector<int>({g.CurLGrp, g.CurLay, g.CurCol, g.CurLtp, g.CurWid, g.CurMjs, g.CurMjsC}),
                  std::vector<int>({3, 4, 5, 6, 7, 0, 6}));
        EXPECT_EQ(g.CurFont, u"<F>");
    }
}

TEST(Writer, StopCadGaibuKeepsTheChangeTracking) {
    TJGdata g;
    g.S_Init();
    P::w_Col(g) = 5;
    P::w_FlgCol(g) = false;
    g.SendMem(u"a");
    g.StopCadGaibu();
    EXPECT_EQ(P::w_Col(g), 5);
    EXPECT_FALSE(P::w_FlgCol(g));
}

// The file is the queued lines, each with CR LF, in UTF-8 with a mark or in
// code page 932; a lone "hq" when nothing is queued. Each line is queued
// whole, and once more in two halves (the output buffer joins a record's
// head and its text).
TEST(Writer, SaveTempFileBytes) {
    const std::vector<std::u16string> lines = {u"lg0", u"ch 1 2 1 0 \"日本語  ｶﾅ", u"h#end\"", u"lc1"};
    struct S {
        std::vector<std::u16string> lines;
        bool moji;
        std::string bytes;
    };
    // clang-format off
    const std::vector<S> cases = {
        {{}, false, "hq\r\n"},
        {{}, true, kBom + "hq\r\n"},
        {lines, true,
         kBom + "lg0\r\nch 1 2 1 0 \"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E  \xEF\xBD\xB6\xEF\xBE\x85\r\nh#end\"\r\nlc1\r\n"},
        {lines, false, "lg0\r\nch 1 2 1 0 \"\x93\xFA\x96\x7B\x8C\xEA  \xB6\xC5\r\nh#end\"\r\nlc1\r\n"},
        {{u"\U0001F600 \u00E9"}, true, kBom + "\xF0\x9F\x98\x80 \xC3\xA9\r\n"},
        // Lone surrogates are written as U+FFFD but read back from the buffer
        // as queued; NUL and empty lines stay lines.
        {{u"a\xD800" u"b", u"\xDC00", u"", std::u16string(u"x\0y", 3), u"\xD83D\xDE00\xD83D"}, true,
         kBom + "a\xEF\xBF\xBD" "b\r\n\xEF\xBF\xBD\r\n\r\n" + std::string("x\0y\r\n", 5) +
             "\xF0\x9F\x98\x80\xEF\xBF\xBD\r\n"},
        {{u"\xDFFF"}, true, kBom + "\xEF\xBF\xBD\r\n"},   // the last of the low surrogates
        // Halves meeting inside a surrogate pair: one character.
        {{u"x\xDBFF\xDFFFy"}, true, kBom + "x\xF4\x8F\xBF\xBFy\r\n"},
        // After "a", the first block (4,096 bytes) has room for 1,364 three-byte
        // characters and a CR, not for the LF: the line goes to the next block.
        {{u"a", std::u16string(1364, u'\u6CE8'), u"tail"}, true,
         kBom + "a\r\n" + Repeat("\xE6\xB3\xA8", 1364) + "\r\ntail\r\n"},
    };
    // clang-format on
    TempDir dir;
    const std::u16string fn = dir.File(u"JWC_TEMP.TXT");
    for (const S& c : cases) {
        SCOPED_TRACE(c.bytes);
        if (!c.moji && !c.lines.empty() && !AnsiIsCp932()) {
            ADD_FAILURE() << "the ANSI code page is not 932: run under a Japanese locale";
            continue;
        }
        for (const bool halves : {false, true}) {
            SCOPED_TRACE(halves ? "in halves" : "whole");
            TJGdata g;
            g.MojiCode = c.moji;
            for (const std::u16string_view l : c.lines) {
                if (halves) {
                    g.t_Mem.Append(l.substr(0, l.size() / 2), l.substr(l.size() / 2));
                    g.t_MemN = static_cast<int32_t>(g.t_Mem.count());
                } else {
                    g.SendMem(std::u16string(l));
                }
            }
            g.SaveTempFile(fn);
            EXPECT_EQ(Bytes(fn), c.bytes);
            // Saving again writes the same file; the buffer stays.
            g.SaveTempFile(fn);
            EXPECT_EQ(Bytes(fn), c.bytes);
            EXPECT_EQ(QueuedLines(g), c.lines);
        }
    }
}

// The file holds t_Mem[0 .. t_MemN), also when the count was lowered by hand.
TEST(Writer, SaveTempFileWritesTheCountedLines) {
    TempDir dir;
    const std::u16string fn = dir.File(u"JWC_TEMP.TXT");
    TJGdata g;
    g.MojiCode = true;
    for (const char16_t* l : {u"lg0", u"ly1", u"lc2"}) g.SendMem(l);
    g.t_MemN = 2;
    g.SaveTempFile(fn);
    EXPECT_EQ(Bytes(fn), kBom + "lg0\r\nly1\r\n");
}

// The next line goes to t_Mem[t_MemN] whatever set the count: a count lowered
// by hand drops the lines after it, one raised leaves empty lines between.
// Saved in UTF-8 (the buffer's blocks as they stand) and in the code page.
TEST(Writer, NextLineGoesToTheCountedPlace) {
    struct Case {
        const char* name;
        std::function<void(TJGdata&)> run;
        std::vector<std::u16string> lines;
    };
    auto send = [](TJGdata& g, std::initializer_list<const char16_t*> ls) {
        for (const char16_t* l : ls) g.SendMem(l);
    };
    std::vector<std::u16string> many;
    for (int i = 0; i < 3000; ++i) many.push_back(u"line " + IntStr(i));
    std::vector<std::u16string> firstTen(many.begin(), many.begin() + 10);
    firstTen.push_back(u"C");
    firstTen.push_back(u"D");
    // clang-format off
    const std::vector<Case> cases = {
        {"lowered to 1", [&](TJGdata& g) { send(g, {u"A", u"B"}); g.t_MemN = 1; send(g, {u"C"}); },
         {u"A", u"C"}},
        {"lowered to 0", [&](TJGdata& g) { send(g, {u"A", u"B"}); g.t_MemN = 0; send(g, {u"C", u"D"}); },
         {u"C", u"D"}},
        {"negative", [&](TJGdata& g) { send(g, {u"A"}); g.t_MemN = -5; send(g, {u"C"}); }, {u"C"}},
        {"an output command after lowering", [&](TJGdata& g) {
             send(g, {u"A", u"B"});
             g.t_MemN = 1;
             g.S_Line(1, 2, 3, 4);
         }, {u"A", u"1 2 3 4"}},
        {"the dropped line held a lone surrogate", [&](TJGdata& g) {
             send(g, {u"A", u"\xD800"});
             g.t_MemN = 1;
             send(g, {u"B"});
         }, {u"A", u"B"}},
        {"lowered into an earlier block", [&](TJGdata& g) {
             for (const std::u16string& l : many) g.SendMem(l);
             g.t_MemN = 10;
             send(g, {u"C", u"D"});
         }, firstTen},
        {"raised", [&](TJGdata& g) { send(g, {u"A", u"B"}); g.t_MemN = 4; send(g, {u"C"}); },
         {u"A", u"B", u"", u"", u"C"}},
    };
    // clang-format on
    TempDir dir;
    const std::u16string fn = dir.File(u"JWC_TEMP.TXT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        g.S_Init();
        c.run(g);
        EXPECT_EQ(g.t_MemN, static_cast<int32_t>(c.lines.size()));
        EXPECT_TRUE(QueuedLines(g) == c.lines);
        EXPECT_TRUE(g.t_Mem[c.lines.size()].empty());
        // The lines are ASCII: the same bytes in UTF-8 and in the code page.
        std::string whole;
        for (const std::u16string& l : c.lines) whole.append(l.begin(), l.end()).append("\r\n");
        g.MojiCode = true;
        g.SaveTempFile(fn);
        EXPECT_TRUE(Bytes(fn) == kBom + whole);
        g.MojiCode = false;
        g.SaveTempFile(fn);
        EXPECT_TRUE(Bytes(fn) == whole);
    }
}

// A large buffer is encoded piece by piece: lines across the pieces, and one
// line longer than any piece, come out exactly as one conversion of the whole.
TEST(Writer, SaveTempFileLargeBuffer) {
    TempDir dir;
    const std::u16string fn = dir.File(u"JWC_TEMP.TXT");
    TJGdata g;
    std::u16string whole;
    std::vector<std::u16string> lines;
    for (int i = 0; i < 200000; ++i) {
        std::u16string line =
            i % 3 ? u"ch 1.5 -2 1 0 \"注釈 " + IntStr(i) : IntStr(i) + u" 0 1e-05 12345.6789";
        if (i == 100000) line.append(1500000, u'表');
        if (i == 150000) line += u'\xDBFF';
        g.SendMem(line);
        whole.append(line).append(u"\r\n");
        lines.push_back(std::move(line));
    }
    // Every line reads back as queued.
    EXPECT_TRUE(QueuedLines(g) == lines);
    for (bool moji : {true, false}) {
        SCOPED_TRACE(moji);
        g.MojiCode = moji;
        g.SaveTempFile(fn);
        const std::string expected =
            moji ? kBom + ReferenceUtf8(whole) : leadernote::platform::Utf16ToAnsi(whole);
        EXPECT_TRUE(Bytes(fn) == expected);
    }
}

TEST(Writer, SaveTempFileReplacesTheHostFile) {
    TempDir dir;
    const std::u16string fn = dir.File(u"JWC_TEMP.TXT");
    ASSERT_TRUE(leadernote::platform::WriteWholeFile(fn, std::string(5000, 'x')));
    TJGdata g;
    g.MojiCode = true;
    g.SendMem(u"a");
    g.StopCadGaibu();
    g.SaveTempFile(fn);
    EXPECT_EQ(Bytes(fn), kBom + "hq\r\n");
}

// The names of the entries of a folder, sorted.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be written leaves nothing behind and reports nothing;
// the buffer stays.
TEST(Writer, SaveTempFileFailures) {
    TempDir dir;
    const fs::path root = fs::path(dir.File(u"x")).parent_path();
    TJGdata g;
    g.SendMem(u"lg0");

    g.SaveTempFile(dir.File(u"no_such_folder/JWC_TEMP.TXT"));
    EXPECT_TRUE(fs::is_empty(root));

    const std::u16string folder = dir.File(u"JWC_TEMP.TXT");
    fs::create_directory(fs::path(folder));
    g.SaveTempFile(folder);
    EXPECT_TRUE(fs::is_directory(fs::path(folder)));
    EXPECT_TRUE(fs::is_empty(fs::path(folder)));
    EXPECT_EQ(Entries(root), std::vector<std::string>({"JWC_TEMP.TXT"}));

    const std::vector<std::string> here = Entries(fs::current_path());
    g.SaveTempFile(u"");
    EXPECT_EQ(Entries(fs::current_path()), here);
    EXPECT_EQ(Entries(root), std::vector<std::string>({"JWC_TEMP.TXT"}));
    EXPECT_EQ(QueuedLines(g), std::vector<std::u16string>({u"lg0"}));
}

}  // namespace
