// Golden test: the fixture host file in, the answer compared byte for byte
// with the expected file; then a few small cases whose records are checked.
// Argument: the folder holding host.txt and expected.txt.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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
    int failures = 0;
    const std::filesystem::path data(argv[1]);
    const lt::Answer got = lt::RunOnHostFile(lt::ReadFileBytes(data / "host.txt"), NumberPointsRun);
    const lt::Answer want = lt::ParseAnswer(lt::ReadFileBytes(data / "expected.txt"));
    if (!got.exists || got.bytes != want.bytes) {
        std::string why = lt::CompareLines(got.lines, want.lines);
        if (why.empty()) why = "same records, other bytes (encoding or line ends)";
        std::fprintf(stderr, "golden: %s\n", why.c_str());
        ++failures;
    }
    for (const Case& c : kCases) {
        const std::string host = lt::HostFileBytes(c.host);
        const lt::Answer a = lt::RunOnHostFile(host, NumberPointsRun);
        const std::string why = c.want.empty() ? (a.bytes == host ? "" : "the file was changed")
                                               : lt::CompareLines(a.lines, c.want);
        if (!why.empty()) {
            std::fprintf(stderr, "%s: %s\n", c.name, why.c_str());
            ++failures;
        }
    }
    if (failures == 0) std::puts("numberpoints: ok");
    return failures == 0 ? 0 : 1;
}
