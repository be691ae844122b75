// The growth of the store's arrays, shared by the sources of the exchange
// library. Private to exchange/: not installed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include <leadernote/CadGaibu.h>
#include <leadernote/Platform.h>
#include "ContextInternals.h"
#include "PlatformInternal.h"

/// Makes room for at least `need` elements: the storage grows by at least
/// half, and a large new block is advised to the system before the elements
/// move in (leadernote::platform::AdviseLargeBlock), so that a large store fills with few
/// page faults.
template <typename T>
void GrowStorage(std::vector<T>& arr, std::size_t need) {
    if (need <= arr.capacity()) return;
    std::vector<T> bigger;
    bigger.reserve(std::max(need, arr.capacity() + arr.capacity() / 2));
    leadernote::platform::AdviseLargeBlock(bigger.data(), bigger.capacity() * sizeof(T));
    bigger.insert(bigger.end(), std::make_move_iterator(arr.begin()), std::make_move_iterator(arr.end()));
    arr.swap(bigger);
}

/// Growth rule of the store: the count rises by one and, when the new count
/// leaves 1 on division by 1000, the length becomes count + 999.
/// Returns the new element. When the growth fails, the count stays.
template <typename T>
T& GrowAppend(std::vector<T>& arr, int32_t& count) {
    const std::size_t n = static_cast<std::size_t>(count) + 1;
    if (n % 1000 == 1) {
        GrowStorage(arr, n + 999);
        arr.resize(n + 999);
    }
    count = static_cast<int32_t>(n);
    return arr[n - 1];
}

template <typename T>
T& TJGdataInternals::AppendEnt(TJGdata& g, int32_t yn, std::vector<T>& arr, int32_t& count) {
    const std::size_t length = arr.size();
    T& e = GrowAppend(arr, count);  // spare elements are fresh and zeroed
    try {
        AddEntNo(g, yn, count - 1);
    } catch (...) {
        // No entity without its index entry: the array stays as it was.
        --count;
        arr.resize(length);
        throw;
    }
    GetEntAttr(g, e.att);
    return e;
}
