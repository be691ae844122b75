// Golden test: the fixture host file in, the answer compared byte for byte
// with the expected file; then a few small cases, also byte for byte.
// Argument: the folder holding host.txt and expected.txt.
#include <filesystem>
#include <string>

#include <leadernote/Testing.h>

#include "NumberPoints.h"

namespace lt = leadernote::testing;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path data(argv[1]);
    lt::Failures f;
    f.Check("golden", lt::CompareGolden(data, NumberPointsRun));
    f.Check("no indicated point: the host's file stays",
            lt::CompareRun("hk 0\nlg1\nly2\n0 0 10 0\n", NumberPointsRun, {}));
    f.Check("point 7 alone, defaults of an empty context",
            lt::CompareRun("hp7 1.5 -2\n", NumberPointsRun,
                           {"lg0", "ly0", "pn1", "pt 1.5 -2 1 0 1", "cn1", "cc0", "cn\"$<ＭＳ ゴシック>",
                            "ch 3 -0.5 10 0 \"7"}));
    // Escape held down: the pass is broken off and the host's file stays.
    f.Check("Escape", lt::CheckUnchangedOnEscape(lt::ReadFileBytes(data / "host.txt"), NumberPointsRun));
    return f.ExitStatus("numberpoints");
}
