// The host starts the command without arguments; the exchange file lies
// beside the executable.
#include <leadernote/CadGaibu.h>

#include "NumberCircles.h"

int main() {
    const std::u16string file = TJGdata::TempFilePath();
    // Without a known folder, a bare "JWC_TEMP.TXT" would be the current
    // folder's file, which may belong to someone else: do nothing.
    if (file.empty()) return 1;
    NumberCirclesRun(file);
    return 0;
}
