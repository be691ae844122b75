// Golden runs of the whole command: host file and settings in, OK pressed,
// the answer compared byte for byte (cases: data/golden/README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <leadernote/MyFunc.h>
#include "Leader.h"
#include "MemoryView.h"
#include "Unit1.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(TEST_DATA_DIR) / "golden";

std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kGolden))
        if (e.is_directory()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class LeaderGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(LeaderGolden, AnswerMatchesExpectedBytes) {
    const fs::path src = kGolden / GetParam();
    TempDir dir;
    if (fs::exists(src / "host.txt")) fs::copy_file(src / "host.txt", dir.TempFile());
    fs::copy_file(src / "settings.dat", dir.DatFile());

    MemoryView view;
    TForm1 form(view, dir.Exe());
    view.Attach(form);
    form.FormShow();
    form.Button1Click();

    ASSERT_TRUE(view.focus.empty()) << "OK refused, focus to " << view.focus.front();
    ASSERT_EQ(view.closeCalls, 1);
    const std::string expected = ReadBytes(src / "expected.txt");
    ASSERT_FALSE(expected.empty());
    const std::string got = ReadBytes(dir.TempFile());
    namespace lt = leadernote::testing;
    EXPECT_EQ(got, expected) << lt::CompareLines(lt::ParseAnswer(got).lines, lt::ParseAnswer(expected).lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeaderGolden, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The end mark on P1 turns away from P2: the direction from P2 to P1, as it
// is written (0 when that is 360).
TEST(LeaderMark, AngleFromTheSecondPointToTheFirst) {
    struct Case {
        double x1, y1, x2, y2;
        const char* written;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, 0, 0, "180"},   // one point: the zero vector's angle is 0
        {0, 0, 1, 0, "180"},
        {0, 0, 0, 1, "270"},
        {0, 0, -1, 0, "1.70530256582424E-13"},   // 180.00000000000017 + 180, less 360
        {100, 0, 50, -0.0, "1.70530256582424E-13"},
        {0, 0, 0, -1, "89.9999999999999"},
        {0, 0, 20, 20, "225"},
        {100, 50, 130, 70, "213.69006752598"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(U8(FloatStr(MarkAngle(c.x1, c.y1, c.x2, c.y2))), c.written)
            << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
}

// After its "bz" the leader is in paper millimetres: a host without "bz"
// gives its points in drawing units, which go back by the scale of the layer
// group the leader is written on; a scale that could not mean a drawing
// (0 from a malformed value, negative, infinite) is taken as 1. The shoulder
// line and the text's offset stay paper millimetres (style 1: W 3, D 0, a
// text of two full-width characters, distance 0.5).
TEST(LeaderUnits, PointsInPaperMillimetres) {
    struct Case {
        const char* what;
        std::vector<const char*> host;
        const char* line;      // the leader line as written
        const char* shoulder;  // from P2 as written, 6 paper millimetres long
        const char* text;      // the text record up to its text
    };
    const char* hs = "hs 50 50 100 50 50 50 50 50 50 50 50 50 50 50 50 50";
    // clang-format off
    const Case cases[] = {
        {"no scales: 1", {}, "9000 8000 9042 8030", "9042 8030 9048 8030", "ch 9042 8030.5 10 0 \""},
        {"group 2 of 1:100", {hs, "lg2"}, "90 80 90.42 80.3", "90.42 80.3 96.42 80.3", "ch 90.42 80.8 10 0 \""},
        {"group 0 of 1:50", {hs, "lg0"}, "180 160 180.84 160.6", "180.84 160.6 186.84 160.6",
         "ch 180.84 161.1 10 0 \""},
        {"the first lg is current", {hs, "lg2", "lg0"}, "90 80 90.42 80.3", "90.42 80.3 96.42 80.3",
         "ch 90.42 80.8 10 0 \""},
        {"scale 0", {"hs x 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"}, "9000 8000 9042 8030", "9042 8030 9048 8030",
         "ch 9042 8030.5 10 0 \""},
        {"negative scale", {"hs -100 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"}, "9000 8000 9042 8030",
         "9042 8030 9048 8030", "ch 9042 8030.5 10 0 \""},
        {"infinite scale", {"hs 1e999 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"}, "9000 8000 9042 8030",
         "9042 8030 9048 8030", "ch 9042 8030.5 10 0 \""},
        {"bz: as they came", {"bz", hs, "lg2"}, "9000 8000 9042 8030", "9042 8030 9048 8030",
         "ch 9042 8030.5 10 0 \""},
        {"bz after the points", {hs, "lg2", "hp1 9000 8000", "bz"}, "9000 8000 9042 8030",
         "9042 8030 9048 8030", "ch 9042 8030.5 10 0 \""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TJGdata g;
        for (const char* l : c.host) g.ParseTempLine(U16(l));
        for (const char* l : {"hp1 9000 8000", "hp2 9042 8030"}) g.ParseTempLine(U16(l));
        g.S_Init();
        QueueLeader(g, TLeaderValues{1, 1.0, 1, 0, 0.5, u"\u6CE8\u8A18"});
        std::vector<std::string> lines;
        for (int32_t i = 0; i < g.t_MemN; ++i) lines.push_back(U8(g.t_Mem[static_cast<std::size_t>(i)]));
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front(), "bz");
        const auto has = [&lines](const std::string& l) {
            return std::find(lines.begin(), lines.end(), l) != lines.end();
        };
        EXPECT_TRUE(has(c.line)) << c.line;
        const auto text = std::find_if(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.rfind("ch ", 0) == 0; });
        ASSERT_NE(text, lines.end());
        EXPECT_EQ(text->substr(0, text->find('"') + 1), c.text);
        EXPECT_TRUE(has(c.shoulder)) << c.shoulder;
    }
}

// ---- notes of several lines, their attachment and frame ----

// The leader's records after its attributes (from the leader line on).
std::string LeaderRecords(TJGdata& g) {
    std::string out;
    bool on = false;
    for (int32_t i = 0; i < g.t_MemN; ++i) {
        const std::string l = U8(g.t_Mem[static_cast<std::size_t>(i)]);
        on = on || l == "z3";
        if (on) out += l + "\n";
    }
    return out;
}

// The host of the note cases: P1 (100, 50), P2 (130, 70), its current style 3
// (W 3, H 3, D 0.5), style 5 W 4, H 5, D 1, the axis angle `axis`.
void NoteHost(TJGdata& g, int axis) {
    for (const char* l :
         {"hcw 3 3 3 3 4 3 3 3 3 3", "hch 3 3 3 3 5 3 3 3 3 3", "hcd 0 0 0.5 0 1 0 0 0 0 0",
          "hcc 2 2 2 2 2 2 2 2 2 2", "lg0", "ly0", "lc1", "lt1", "cn3", "hp1 100 50", "hp2 130 70"})
        g.ParseTempLine(U16(l));
    g.ParseTempLine(U16("hk " + std::to_string(axis)));
    g.S_Init();
}

struct NoteCase {
    std::string name;
    int axis;
    TLeaderValues v;
};

// One to three lines (the widest in the middle of three) × the attachments ×
// the frames × both directions × axes 0, 30 and 90 × style item 5 and the
// host's current style; then the balloons and the other options.
std::vector<NoteCase> NoteCases() {
    const std::pair<const char*, const char16_t*> texts[] = {
        {"1line", u"AB\u6CE8\u8A18"},
        {"2lines", u"\u5916\u58C1\uFF1AALC\u677F t=100\nAB"},
        {"3lines", u"AB\n\u5916\u58C1ALC\u677F\n\u6CE8\u8A18"},
    };
    const std::pair<const char*, TShoulder> shoulders[] = {{"underlast", TShoulder::UnderLast},
                                                           {"split", TShoulder::Split},
                                                           {"everyline", TShoulder::EveryLine}};
    const std::pair<const char*, TFrame> frames[] = {
        {"noframe", TFrame::None}, {"rect", TFrame::Rectangle}, {"circle", TFrame::Circle}};
    std::vector<NoteCase> cases;
    for (const auto& [tn, text] : texts)
        for (const auto& [sn, shoulder] : shoulders)
            for (const auto& [fn, frame] : frames)
                for (int dir : {0, 1})
                    for (int axis : {0, 30, 90})
                        for (int style : {5, 0}) {
                            NoteCase c;
                            c.name = std::string(tn) + " " + sn + " " + fn + (dir ? " left" : " right") +
                                " axis" + std::to_string(axis) + " style" + std::to_string(style);
                            c.axis = axis;
                            c.v = TLeaderValues{1, 1.0, style, dir, 0.5, text};
                            c.v.shoulder = shoulder;
                            c.v.frame = frame;
                            cases.push_back(std::move(c));
                        }
    const auto add = [&](const char* name, int axis, int dir, const char16_t* text, TFrame frame,
                         double pitch = 0.0, double gap = 1.0) {
        NoteCase c{name, axis, TLeaderValues{1, 1.0, 0, dir, 0.5, text}};
        c.v.frame = frame;
        c.v.linePitch = pitch;
        c.v.frameGap = gap;
        cases.push_back(std::move(c));
    };
    add("balloon 1", 0, 0, u"1", TFrame::Circle);
    add("balloon 12 axis30", 30, 0, u"12", TFrame::Circle);
    add("balloon 123 left", 0, 1, u"123", TFrame::Circle);
    add("balloon full-width 12", 0, 0, u"\uFF11\uFF12", TFrame::Circle);
    add("no balloon 1234: an ellipse", 0, 0, u"1234", TFrame::Circle);
    add("no balloon 12 in a rectangle", 0, 0, u"12", TFrame::Rectangle);
    add("pitch 6", 0, 0, u"AB\nCD", TFrame::None, 6.0);
    add("pitch 0 is the default", 0, 0, u"AB\nCD", TFrame::None, 0.0);
    add("gap 0", 0, 0, u"AB\nCD", TFrame::Rectangle, 0.0, 0.0);
    add("gap 2.5 circle", 0, 0, u"AB\nCD", TFrame::Circle, 0.0, 2.5);
    add("inner blank line kept", 0, 0, u"\nAB\n\n\u3000\nCD\n \n", TFrame::None);
    return cases;
}

const fs::path kNoteFixture = fs::path(TEST_DATA_DIR) / "notes" / "expected.txt";

// The fixture: "== name" lines, each followed by its case's records.
std::map<std::string, std::string> ReadNoteFixture() {
    std::map<std::string, std::string> out;
    std::istringstream in(ReadBytes(kNoteFixture));
    std::string line, name;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) name = line.substr(3);
        else out[name] += line + "\n";
    }
    return out;
}

// Every case writes the records of the fixture (its cases were checked by
// hand, several in the overlay pictures, before they were kept). With
// LEADERNOTE_WRITE_NOTES set, the fixture is written anew from the code.
TEST(LeaderNotes, RecordsMatchTheFixture) {
    const std::vector<NoteCase> cases = NoteCases();
    if (std::getenv("LEADERNOTE_WRITE_NOTES")) {
        std::ofstream out(kNoteFixture, std::ios::binary);
        for (const NoteCase& c : cases) {
            TJGdata g;
            NoteHost(g, c.axis);
            QueueLeader(g, c.v);
            out << "== " << c.name << "\n" << LeaderRecords(g);
        }
    }
    const std::map<std::string, std::string> expected = ReadNoteFixture();
    ASSERT_FALSE(expected.empty());
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        NoteHost(g, c.axis);
        QueueLeader(g, c.v);
        const auto it = expected.find(c.name);
        ASSERT_NE(it, expected.end());
        EXPECT_EQ(LeaderRecords(g), it->second);
    }
}

// A note of one line with every new option at its default writes what the
// leader always wrote: the shoulder attachment and the pitch do not matter
// for one line, and the gap only with a frame.
TEST(LeaderNotes, OneLineAtTheDefaultsAsBefore) {
    for (int axis : {0, 30, 90})
        for (int dir : {0, 1}) {
            SCOPED_TRACE(std::to_string(axis) + " " + std::to_string(dir));
            TJGdata base;
            NoteHost(base, axis);
            QueueLeader(base, TLeaderValues{1, 1.0, 5, dir, 0.5, u"AB\u6CE8\u8A18"});
            for (TShoulder sh : {TShoulder::UnderLast, TShoulder::Split, TShoulder::EveryLine}) {
                TJGdata g;
                NoteHost(g, axis);
                TLeaderValues v{1, 1.0, 5, dir, 0.5, u"AB\u6CE8\u8A18"};
                v.shoulder = sh;
                v.linePitch = 7.0;
                v.frameGap = 3.0;
                QueueLeader(g, v);
                EXPECT_EQ(LeaderRecords(g), LeaderRecords(base));
            }
        }
}

// The lines as they are written: blank lines inside kept empty, those around
// dropped, control characters dropped per line, ten lines at most, 255 units
// a line at most without half a surrogate pair.
TEST(LeaderNotes, LinesAsWritten) {
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<std::u16string> lines;
        bool cutLines, cutChars;
    };
    const std::u16string u255(255, u'a'), pair = u"\U0001F600";
    std::u16string eleven, ten;
    for (int i = 0; i < 11; ++i) eleven += (i ? u"\n" : u"") + std::u16string(1, char16_t(u'a' + i));
    std::vector<std::u16string> firstTen;
    for (int i = 0; i < 10; ++i) firstTen.push_back(std::u16string(1, char16_t(u'a' + i)));
    // clang-format off
    const Case cases[] = {
        {"one line", u"AB", {u"AB"}, false, false},
        {"spaces around one line kept", u" AB\u3000", {u" AB\u3000"}, false, false},
        {"blank throughout: one line as typed", u" \n\t\u3000", {u" \u3000"}, false, false},
        {"empty", u"", {u""}, false, false},
        {"blank lines around dropped, inside emptied", u"\n \nA\n\u3000\n\nB\n\n", {u"A", u"", u"", u"B"}, false, false},
        {"control characters per line", u"A\tB\r\nC\x01", {u"AB", u"C"}, false, false},
        {"eleven lines", eleven, firstTen, true, false},
        {"the tenth line blank after the cut",
         u"1\n2\n3\n4\n5\n6\n7\n8\n9\n\nK", {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"}, true, false},
        {"255 units kept", u255, {u255}, false, false},
        {"256 units cut", u255 + u"b\nc", {u255, u"c"}, false, true},
        {"no half pair at the cut", std::u16string(254, u'a') + pair, {std::u16string(254, u'a')}, false, true},
    };
    // clang-format on
    TJGdata g;
    NoteHost(g, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLeaderValues v;
        v.text = c.text;
        const TNoteLines n = NoteLines(g, v);
        EXPECT_EQ(n.lines, c.lines);
        EXPECT_EQ(n.cutLines, c.cutLines);
        EXPECT_EQ(n.cutChars, c.cutChars);
    }
}

// {X} and {Y}: P1 in the drawing's real units, rounded to the decimals set,
// in the library's number format; every occurrence replaced, other braces
// left alone.
TEST(LeaderNotes, CoordinatePlaceholders) {
    struct Case {
        const char* what;
        std::vector<const char*> host;
        std::u16string text;
        int32_t decimals;
        std::u16string written;
    };
    const char* hs = "hs 50 50 100 50 50 50 50 50 50 50 50 50 50 50 50 50";
    // clang-format off
    const Case cases[] = {
        {"drawing units as sent", {"hp1 1234.5678 -50.25"}, u"X={X} Y={Y}", 0, u"X=1235 Y=-50"},
        {"two decimals", {"hp1 1234.5678 -50.25"}, u"X={X} Y={Y}", 2, u"X=1234.57 Y=-50.25"},
        {"six decimals", {"hp1 1234.5678 -50.25"}, u"{X}", 6, u"1234.5678"},
        {"decimals above 6 are 6", {"hp1 0.1234567891 0"}, u"{X}", 9, u"0.123457"},
        {"negative decimals are 0", {"hp1 2.5 0"}, u"{X}", -3, u"3"},
        {"no minus zero", {"hp1 -0.4 0"}, u"{X},{Y}", 0, u"0,0"},
        {"bz: paper mm times the group's scale", {"bz", hs, "lg2", "hp1 90.125 80"}, u"{X} {Y}", 1,
         u"9012.5 8000"},
        {"bz on group 0 of 1:50", {"bz", hs, "lg0", "hp1 90.125 80"}, u"{X} {Y}", 1, u"4506.3 4000"},
        {"without bz the scale does not apply", {hs, "lg2", "hp1 9012.5 8000"}, u"{X} {Y}", 1, u"9012.5 8000"},
        {"every occurrence", {"hp1 7 8"}, u"{X}{X}{Y}{x}{Z}{X", 0, u"778{x}{Z}{X"},
        {"huge: nothing to round", {"hp1 1e300 0"}, u"{X}", 3, u"1E300"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TJGdata g;
        for (const char* l : c.host) g.ParseTempLine(U16(l));
        g.S_Init();
        TLeaderValues v;
        v.text = c.text;
        v.coordDecimals = c.decimals;
        EXPECT_EQ(U8(NoteLines(g, v).lines.at(0)), U8(c.written));
    }
}

// A line made long by its coordinates is cut like a typed one.
TEST(LeaderNotes, ExpandedLineCut) {
    TJGdata g;
    g.ParseTempLine(u"hp1 123456789 0");
    g.S_Init();
    TLeaderValues v;
    v.text = std::u16string(250, u'a') + u"{X}";
    const TNoteLines n = NoteLines(g, v);
    EXPECT_EQ(n.lines.at(0), std::u16string(250, u'a') + u"12345");
    EXPECT_TRUE(n.cutChars);
}

}  // namespace
