// Golden test: the fixture host file in, the answer compared byte for byte
// with the expected file; then a few small cases, also byte for byte.
// Argument: the folder holding host.txt and expected.txt.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <leadernote/Platform.h>
#include <leadernote/Testing.h>

#include "NumberPoints.h"

namespace lt = leadernote::testing;

namespace {

struct Case {
    const char* name;
    const char* host;                  // the host's file, LF line ends
    std::vector<std::string> want;     // the answer's records; empty: file unchanged
};

const Case kCases[] = {
    {"no indicated point: the host's file stays", "hk 0\nlg1\nly2\n0 0 10 0\n", {}},
    {"point 7 alone, defaults of an empty context", "hp7 1.5 -2\n",
     {"lg0", "ly0", "pn1", "pt 1.5 -2 1 0 1", "cn1", "cc0", "cn\"$<ＭＳ ゴシック>",
      "ch 3 -0.5 10 0 \"7"}},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path data(argv[1]);
    int failures = 0;
    auto check = [&failures](const char* what, const std::string& why) {
        if (why.empty()) return;
        std::fprintf(stderr, "%s: %s\n", what, why.c_str());
        ++failures;
    };
    check("golden", lt::CompareGolden(data, NumberPointsRun));
    for (const Case& c : kCases) {
        const std::string host = lt::HostFileBytes(c.host);
        check(c.name, c.want.empty() ? lt::CheckUnchanged(host, NumberPointsRun)
                                     : lt::CompareAnswer(lt::RunOnHostFile(host, NumberPointsRun),
                                                         lt::AnswerBytes(c.want)));
    }
    // Escape held down: the pass is broken off and the host's file stays.
    platform::SetEscapeKeyHook([] { return true; });
    check("Escape", lt::CheckUnchanged(lt::ReadFileBytes(data / "host.txt"), NumberPointsRun));
    platform::SetEscapeKeyHook(nullptr);
    if (failures == 0) std::puts("numberpoints: ok");
    return failures == 0 ? 0 : 1;
}
