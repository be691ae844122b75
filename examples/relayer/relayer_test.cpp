// Golden test: the fixture host file in, the answer compared byte for byte
// with the expected file; then small cases. Argument: the folder holding
// host.txt and expected.txt.
#include <filesystem>
#include <string>

#include <leadernote/Testing.h>

#include "Relayer.h"

namespace lt = leadernote::testing;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path data(argv[1]);
    lt::Failures f;
    f.Check("golden", lt::CompareGolden(data, RelayerRun));
    // One line on layer 0 of group 0: moved to the current layer 1-2 in colour 5. The host
    // sent no width record, so none is written.
    f.Check("one line",
            lt::CompareRun("hk 0\nlg1\nly2\nlc5\nlg0\nly0\nlc2\n0 0 10 0\n", RelayerRun,
                           {"lg1", "ly2", "lc5", "lt1", "0 0 10 0"}));
    // Nothing handed over: the host's file stays as it was.
    f.Check("no entities", lt::CompareRun("hk 0\nlg1\nly2\nlc5\nhp1 10 10\n", RelayerRun, {}));
    // Escape held down: the pass is broken off and the host's file stays.
    f.Check("Escape", lt::CheckUnchangedOnEscape(lt::ReadFileBytes(data / "host.txt"), RelayerRun));
    return f.ExitStatus("relayer");
}
