// Where the next record line goes, the one rule of every output command.
// Private to exchange/: not installed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <leadernote/CadGaibu.h>

/// Queues one line, made of `parts` back to back (one string, or a head and a
/// tail), as mem[memN] and sets memN to the new count: the next line goes to
/// the position that the count names, also when a command set the count by
/// hand (TLineBuffer::Put drops the lines from there on, or fills a gap with
/// empty lines); a negative count counts as 0.
template <typename... Parts>
void QueueAtCount(TLineBuffer& mem, int32_t& memN, const Parts&... parts) {
    mem.Put(static_cast<std::size_t>(std::max(memN, 0)), parts...);
    memN = static_cast<int32_t>(mem.count());
}
