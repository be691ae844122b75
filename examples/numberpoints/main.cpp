// The host starts the command without arguments; the exchange file lies
// beside the executable.
#include <filesystem>

#include <leadernote/Platform.h>

#include "NumberPoints.h"

int main() {
    const std::filesystem::path exe(platform::ExecutablePath());
    NumberPointsRun((exe.parent_path() / "JWC_TEMP.TXT").u16string());
    return 0;
}
