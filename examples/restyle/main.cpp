// The host starts the command without arguments; the exchange file lies
// beside the executable.
#include <filesystem>

#include <leadernote/Platform.h>

#include "Restyle.h"

int main() {
    const std::filesystem::path folder = std::filesystem::path(platform::ExecutablePath()).parent_path();
    // Without a known folder, a bare "JWC_TEMP.TXT" would be the current
    // folder's file, which may belong to someone else: do nothing.
    if (folder.empty()) return 1;
    RestyleRun((folder / "JWC_TEMP.TXT").u16string());
    return 0;
}
