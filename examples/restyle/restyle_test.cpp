// Golden tests: each fixture host file in, the answer compared byte for byte
// with its expected file (one in UTF-8, one in code page 932); then small
// cases of the style rule, and the files the command must leave alone.
// Argument: the folder holding the fixtures.
#include <filesystem>
#include <string>
#include <vector>

#include <leadernote/Testing.h>

#include "Restyle.h"

namespace lt = leadernote::testing;

namespace {

struct Case {
    const char* name;
    const char* host;               // the host's file, LF line ends
    std::vector<std::string> want;  // the answer's records; empty: file unchanged
};

// The same text in three host styles; the answer's style is the host's
// current one (the first "cn" record).
// clang-format off
const Case kCases[] = {
    {"no text: the host's file stays", "cn3\nlg1\n0 0 10 0\n", {}},
    {"a dimension alone is no text", "cn3\nmsg\n0 0 10 0\ncs 5 1 1 0 \"10\n", {}},
    {"numbered current style", "cn7\ncn0 9 9 9 9\nch 0 0 1 0 \"a\n",
     {"lg0", "ly0", "cn7", "cc0", "cn\"$<ＭＳ ゴシック>", "ch 0 0 1 0 \"a"}},
    {"free current style", "cn0 2.5 3 0.5 4\ncn3\nch 0 0 1 0 \"a\n",
     {"lg0", "ly0", "cn0 2.5 3 0.5 4", "cc0", "cn\"$<ＭＳ ゴシック>", "ch 0 0 1 0 \"a"}},
    {"a style number the drawing lacks counts as style 1", "cn12\ncn3\nch 0 0 1 0 \"a\n",
     {"lg0", "ly0", "cn1", "cc0", "cn\"$<ＭＳ ゴシック>", "ch 0 0 1 0 \"a"}},
};
// clang-format on

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path data(argv[1]);
    lt::Failures f;
    f.Check("golden", lt::CompareGolden(data, RestyleRun));
    // No font record: the answer holds the library's default font, whose
    // bytes the program makes itself; under another code page they differ.
    f.Check("golden, code page 932",
            lt::CompareGolden(data, RestyleRun, "host_cp932.txt", "expected_cp932.txt"));

    for (const Case& c : kCases) f.Check(c.name, lt::CompareRun(c.host, RestyleRun, c.want));

    // Escape held down: the pass is broken off and the host's file stays.
    f.Check("Escape", lt::CheckUnchangedOnEscape(lt::ReadFileBytes(data / "host.txt"), RestyleRun));

    return f.ExitStatus("restyle");
}
