// The store's growth and the queueing of output lines, shared by the sources
// of the exchange library. Private to exchange/: not installed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include <leadernote/CadGaibu.h>
#include <leadernote/Platform.h>

/// Makes room for at least `need` elements: the storage grows by at least
/// half, and a large new block is advised to the system before the elements
/// move in (platform::AdviseLargeBlock), so that a large store fills with few
/// page faults.
template <typename T>
void GrowStorage(std::vector<T>& arr, std::size_t need) {
    if (need <= arr.capacity()) return;
    std::vector<T> bigger;
    bigger.reserve(std::max(need, arr.capacity() + arr.capacity() / 2));
    platform::AdviseLargeBlock(bigger.data(), bigger.capacity() * sizeof(T));
    bigger.insert(bigger.end(), std::make_move_iterator(arr.begin()), std::make_move_iterator(arr.end()));
    arr.swap(bigger);
}

/// Growth rule of the store: the count rises by one and, when the new count
/// leaves 1 on division by 1000, the length becomes count + 999.
/// Returns the new element.
template <typename T>
T& GrowAppend(std::vector<T>& arr, int32_t& count) {
    ++count;
    if (count % 1000 == 1) {
        const std::size_t length = static_cast<std::size_t>(count) + 999;
        GrowStorage(arr, length);
        arr.resize(length);
    }
    return arr[static_cast<std::size_t>(count) - 1];
}

template <typename T>
T& TJGdata::AppendEnt(int32_t yn, std::vector<T>& arr, int32_t& count) {
    AddEntNo(yn, count);
    T& e = GrowAppend(arr, count);  // spare elements are fresh and zeroed
    GetEntAttr(e.att);
    return e;
}

/// Queues head + tail as line `count` of `mem` and counts it: the next line
/// goes to mem[count] even when the count was changed by hand.
inline void QueueLine(TLineBuffer& mem, int32_t& count, std::u16string_view head, std::u16string_view tail = {}) {
    const std::size_t at = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (at != mem.count()) mem.Resize(at);
    mem.Append(head, tail);
    count = static_cast<int32_t>(mem.count());
}
