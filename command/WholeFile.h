// The dialog's small files of its own beside the executable (the recent
// texts, the preview's state): written whole or not at all.
#pragma once

#include <cstddef>
#include <string>

// Writes the lines (UTF-8 with a byte-order mark, CR LF) into a new file of
// its own beside `path`, which then replaces it in one rename (two instances
// saving at once leave one's whole file). False when it could not (a folder
// that cannot be written to, a full disk): the old file stays as it was.
bool SaveLinesWhole(const std::u16string& path, const std::u16string* lines, std::size_t count);
