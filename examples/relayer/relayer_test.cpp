// Golden test: the fixture host file in, the answer compared byte for byte
// with the expected file. Argument: the folder holding host.txt and expected.txt.
#include <cstdio>
#include <filesystem>
#include <string>

#include <leadernote/Testing.h>

#include "Relayer.h"

namespace lt = leadernote::testing;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path data(argv[1]);
    const lt::Answer got = lt::RunOnHostFile(lt::ReadFileBytes(data / "host.txt"), RelayerRun);
    const lt::Answer want = lt::ParseAnswer(lt::ReadFileBytes(data / "expected.txt"));
    int failures = 0;
    if (!got.exists || got.bytes != want.bytes) {
        std::string why = lt::CompareLines(got.lines, want.lines);
        if (why.empty()) why = "same records, other bytes (encoding or line ends)";
        std::fprintf(stderr, "golden: %s\n", why.c_str());
        ++failures;
    }
    // One line on layer 0 of group 0: moved to the current layer 1-2 in colour 5. The host
    // sent no width record, so none is written.
    const std::string line =
        lt::CompareLines(lt::RunCommand("hk 0\nlg1\nly2\nlc5\nlg0\nly0\nlc2\n0 0 10 0\n",
                                        RelayerRun).lines,
                         {"lg1", "ly2", "lc5", "lt1", "0 0 10 0"});
    if (!line.empty()) {
        std::fprintf(stderr, "one line: %s\n", line.c_str());
        ++failures;
    }
    // Nothing handed over: the host's file stays as it was.
    const std::string bare = lt::HostFileBytes("hk 0\nlg1\nly2\nlc5\nhp1 10 10\n");
    if (lt::RunOnHostFile(bare, RelayerRun).bytes != bare) {
        std::fputs("no entities: the host's file was changed\n", stderr);
        ++failures;
    }
    if (failures == 0) std::puts("relayer: ok");
    return failures == 0 ? 0 : 1;
}
