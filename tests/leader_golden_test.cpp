// Golden runs of the whole command: host file and settings in, OK pressed,
// the answer compared byte for byte (cases: data/golden/README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

}  // namespace
