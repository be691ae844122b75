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

}  // namespace
