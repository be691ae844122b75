// Small files written whole or not at all.
#include "WholeFile.h"

#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>

// Saves to a neighbour named path plus ".new" and renames it only after a successful save; an
// exception in either step becomes false.
bool SaveLinesWhole(const std::u16string& path, const std::u16string* lines, std::size_t count) {
    const std::u16string next = path + u".new";
    bool ok = false;
    try {
        ok = platform::SaveTextLines(next, lines, count, platform::SaveEncoding::Utf8Bom) &&
            platform::RenameFile(next, path);
    } catch (...) { ok = false; }
    // A failed save or rename can leave the ".new" file behind.
    if (!ok) DeleteFileZ(next);
    return ok;
}
