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

/// How far the file being read on this thread has got: `done` of its `total`
/// bytes parsed (both 0 when no file is read). The store's arrays then grow
/// to the share of records the rest of the file is likely to bring.
struct ReadProgress {
    std::size_t done = 0;
    std::size_t total = 0;
};
inline thread_local ReadProgress tReadProgress;

/// The storage an append that needs `need` elements makes room for: half as
/// much again as the array holds; while a file is read, the records so far
/// scaled to the whole file (and a sixteenth more) where that is larger, but
/// at most four times what the array holds, so that a kind of record that
/// fills only the start of a file is not guessed far too many.
template <typename T>
std::size_t AppendStorage(const std::vector<T>& arr, std::size_t need) {
    const std::size_t cap = arr.capacity();
    std::size_t want = std::max(need, cap + cap / 2);
    const ReadProgress& r = tReadProgress;
    if (cap != 0 && r.done != 0 && r.total > r.done) {
        const double guess = static_cast<double>(need) * (static_cast<double>(r.total) / r.done) * (17.0 / 16);
        const double most = 4.0 * static_cast<double>(cap);
        want = std::max(want, static_cast<std::size_t>(std::min(guess, most)));
    }
    return want;
}

/// Growth rule of the store: the count rises by one and, when the new count
/// leaves 1 on division by 1000, the length becomes count + 999.
/// Returns the new element. When the growth fails, the count stays.
template <typename T>
T& GrowAppend(std::vector<T>& arr, int32_t& count) {
    const std::size_t n = static_cast<std::size_t>(count) + 1;
    if (n % 1000 == 1) {
        if (n + 999 > arr.capacity()) GrowStorage(arr, AppendStorage(arr, n + 999));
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
