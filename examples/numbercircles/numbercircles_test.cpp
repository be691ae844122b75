// Golden test: the fixture host file in, the answer compared byte for byte
// with the expected file; then small cases, also byte for byte.
// Argument: the folder holding host.txt and expected.txt.
#include <filesystem>
#include <string>
#include <vector>

#include <leadernote/Testing.h>

#include "NumberCircles.h"

namespace lt = leadernote::testing;

namespace {

struct Case {
    const char* name;
    const char* host;               // the host's file, LF line ends
    std::vector<std::string> want;  // the answer's records; empty: file unchanged
};

// clang-format off
const Case kCases[] = {
    {"no text: the host's file stays", "lg1\n0 0 10 0\n", {}},
    {"no number: the host's file stays", "ch 0 0 1 0 \"A-3\nch 0 0 1 0 \"1 2\n", {}},
    {"a dimension's text is no text", "msg\n0 0 10 0\ncs 5 1 1 0 \"10\n", {}},
    // Style 1 of an empty context: 3 x 3 mm, so "0" is 1.5 wide; centred on
    // (0, 0) by base point 4, its half diagonal is 1.67705098312484.
    {"zero is a number", "cc4\nch 0 0 1 0 \"0\n",
     {"lg0", "ly0", "cn1", "cc4", "cn\"$<ＭＳ ゴシック>", "ch 0 0 1 0 \"0", "lc2", "lt1",
      "ci 0 0 2.67705098312484"}},
};
// clang-format on

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path data(argv[1]);
    lt::Failures f;
    f.Check("golden", lt::CompareGolden(data, NumberCirclesRun));
    for (const Case& c : kCases) f.Check(c.name, lt::CompareRun(c.host, NumberCirclesRun, c.want));
    // Escape held down: the pass is broken off and the host's file stays.
    f.Check("Escape", lt::CheckUnchangedOnEscape(lt::ReadFileBytes(data / "host.txt"), NumberCirclesRun));
    return f.ExitStatus("numbercircles");
}
