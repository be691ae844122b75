// Small files written whole or not at all.
#include "WholeFile.h"

#include <leadernote/Platform.h>

// Passes the lines to the platform's text writer, fixing the encoding and failure policy for its
// callers.
bool SaveLinesWhole(const std::u16string& path, const std::u16string* lines, std::size_t count) {
    // Anything thrown while saving becomes false, so callers have one failure to handle.
    try {
        return leadernote::platform::SaveTextLines(path, lines, count,
                                                   leadernote::platform::SaveEncoding::Utf8Bom,
                                                   leadernote::platform::FailedSave::KeepOld);
    } catch (...) { return false; }
}
