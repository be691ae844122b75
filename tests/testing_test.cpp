// The golden-test harness of command authors: what its checks report when
// they hold and when they do not, and the answer bytes made from records.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <leadernote/CadGaibu.h>
#include <leadernote/Platform.h>
#include <leadernote/Testing.h>

namespace lt = leadernote::testing;

namespace {

// Commands for the checks: one that leaves the file alone, one that answers
// with a line, one that re-emits the store and saves whatever the pass did,
// and one that saves only a pass that was not broken off.
void Nothing(const std::u16string&) {}

void OneLine(const std::u16string& file) {
    TJGdata g;
    g.OpenTempFile(file);
    g.S_Init();
    g.S_Line(0, 0, 1, 0);
    g.SaveTempFile(file);
}

void SavesAlways(const std::u16string& file) {
    TJGdata g;
    g.OpenTempFile(file);
    g.S_Init();
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    g.SaveTempFile(file);
}

void SavesWhenDone(const std::u16string& file) {
    TJGdata g;
    g.OpenTempFile(file);
    g.S_Init();
    if (g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1)) g.SaveTempFile(file);
}

}  // namespace

TEST(Harness, AnswerBytesAreTheInverseOfParseAnswer) {
    struct Case {
        std::vector<std::string> lines;
        lt::HostEncoding enc;
        std::string bytes;
    };
    // clang-format off
    const Case cases[] = {
        {{"lg0", "注"}, lt::HostEncoding::Utf8Bom, "\xEF\xBB\xBFlg0\r\n\xE6\xB3\xA8\r\n"},
        {{"lg0", "注"}, lt::HostEncoding::Ansi, "lg0\r\n\x92\x8D\r\n"},
        {{""}, lt::HostEncoding::Ansi, "\r\n"},
        {{}, lt::HostEncoding::Utf8Bom, "\xEF\xBB\xBF"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(lt::AnswerBytes(c.lines, c.enc), c.bytes);
        const lt::Answer a = lt::ParseAnswer(c.bytes);
        EXPECT_EQ(a.lines, c.lines);
        EXPECT_EQ(a.utf8, c.enc == lt::HostEncoding::Utf8Bom);
        EXPECT_TRUE(a.crlf);
    }
}

TEST(Harness, CompareAnswerReportsTheFirstDifference) {
    const std::string want = lt::AnswerBytes({"lg0", "0 0 1 0"});
    lt::Answer missing;
    struct Case {
        const char* what;
        lt::Answer got;
        std::string why;
        bool crlf = true;  // as ParseAnswer() reports it
    };
    // clang-format off
    const Case cases[] = {
        {"equal", lt::ParseAnswer(want), ""},
        {"deleted", missing, "the file is missing (the command deleted it)"},
        {"other record", lt::ParseAnswer(lt::AnswerBytes({"lg0", "0 0 2 0"})),
         "record 2: got \"0 0 2 0\", want \"0 0 1 0\""},
        {"one more", lt::ParseAnswer(lt::AnswerBytes({"lg0", "0 0 1 0", "#"})),
         "got 3 records, want 2: first extra \"#\""},
        {"no byte-order mark", lt::ParseAnswer(lt::AnswerBytes({"lg0", "0 0 1 0"}, lt::HostEncoding::Ansi)),
         "same records, other bytes from byte 0: got 6C, want EF (byte-order mark, encoding or line ends)"},
        {"no last line end", lt::ParseAnswer(want.substr(0, want.size() - 2)),
         "same records, other bytes from byte 15: got the end, want 0D (byte-order mark, encoding or line ends)", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(lt::CompareAnswer(c.got, want), c.why) << c.what;
        EXPECT_EQ(c.got.crlf, c.crlf) << c.what;
    }
}

TEST(Harness, RunsAndTheirChecks) {
    const std::string host = lt::HostFileBytes("lg2\nci 0 0 1\n");
    EXPECT_EQ(host, "\xEF\xBB\xBFlg2\r\nci 0 0 1\r\n");
    EXPECT_EQ(lt::HostFileBytes("lg2\r\nci 0 0 1\r\n"), host);  // CR LF in: no bare CR out
    const std::string changed = "the host's file was changed: ";
    EXPECT_EQ(lt::CheckUnchanged(host, Nothing), "");
    EXPECT_EQ(lt::CheckUnchanged(host, OneLine).rfind(changed, 0), 0u);
    EXPECT_EQ(lt::CompareRun("lg2\n", OneLine, {"0 0 1 0"}), "");
    EXPECT_EQ(lt::CompareRun("lg2\n", OneLine, {"lg2", "0 0 1 0"}),
              "record 1: got \"0 0 1 0\", want \"lg2\"");
    EXPECT_EQ(lt::CompareRun("lg2\n", Nothing, {}), "");
    EXPECT_EQ(lt::CompareRun("lg2\n", OneLine, {}).rfind(changed, 0), 0u);
    EXPECT_EQ(lt::CompareRun("lg2\n", OneLine, {"0 0 1 0"}, lt::HostEncoding::Ansi), "");
    // The folder the command was given is gone after the run.
    std::filesystem::path given;
    lt::RunCommand("lg2\n", [&given](const std::u16string& file) {
        given = std::filesystem::path(file).parent_path();
        OneLine(file);
    });
    ASSERT_FALSE(given.empty());
    EXPECT_FALSE(std::filesystem::exists(given));

    // With Escape held down a pass is broken off: a command that saves all
    // the same changes the file, one that looks at the result does not. The
    // key is let go afterwards.
    EXPECT_EQ(lt::CheckUnchangedOnEscape(host, SavesWhenDone), "");
    EXPECT_EQ(lt::CheckUnchangedOnEscape(host, SavesAlways).rfind(changed, 0), 0u);
    EXPECT_FALSE(leadernote::platform::EscapeKeyDown());
    EXPECT_EQ(lt::CompareRun("lg2\nci 0 0 1\n", SavesWhenDone, {"lg2", "ly0", "lc1", "lt1", "ci 0 0 1"}), "");
}

TEST(Harness, CompareGolden) {
    lt::TempFolder folder;
    const std::filesystem::path dir = folder.Path();
    auto put = [&](const char* name, const std::string& bytes) {
        ASSERT_TRUE(leadernote::platform::WriteWholeFile((dir / name).u16string(), bytes));
    };
    put("host.txt", lt::HostFileBytes("lg2\n"));
    put("expected.txt", lt::AnswerBytes({"0 0 1 0"}));
    put("host_cp932.txt", lt::HostFileBytes("lg2\n", lt::HostEncoding::Ansi));
    put("expected_cp932.txt", lt::AnswerBytes({"0 0 1 0"}, lt::HostEncoding::Ansi));
    // The test programs run in code page 932, as the host's Japanese Windows
    // (under Wine with LC_ALL=ja_JP.UTF-8), so a fixture without a mark is taken.
    EXPECT_EQ(lt::CheckCodePage932(), "");
    EXPECT_EQ(lt::CompareGolden(dir, OneLine), "");
    EXPECT_EQ(lt::CompareGolden(dir, OneLine, "host_cp932.txt", "expected_cp932.txt"), "");
    EXPECT_EQ(lt::CompareGolden(dir, Nothing), "record 1: got \"lg2\", want \"0 0 1 0\"");
    EXPECT_EQ(lt::CompareGolden(dir, OneLine, "host.txt", "missing.txt"),
              "cannot read " + leadernote::platform::Utf16ToUtf8((dir / "missing.txt").u16string()));
}

TEST(Harness, FailuresCountAndSetTheExitStatus) {
    lt::Failures f;
    f.Check("held", "");
    EXPECT_EQ(f.Count(), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(f.ExitStatus("t"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "t: ok\n");
    testing::internal::CaptureStderr();
    f.Check("case", "record 1 differs");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "case: record 1 differs\n");
    EXPECT_EQ(f.Count(), 1);
    EXPECT_EQ(f.ExitStatus("t"), 1);
}
