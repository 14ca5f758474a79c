#pragma once
// What the recording services keep of their calls: the recent ones, not every call of a long
// run. Tests read the records; a window of this size holds all a test makes.
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace services {

inline constexpr std::size_t kRecordWindow = 1000;

// Appends `item`; once `records` holds twice the window, all but the latest window go (so the
// cost stays constant per call and at least the latest kRecordWindow records are kept).
template <class T>
void keepRecent(std::vector<T>& records, std::type_identity_t<T> item) {
    records.push_back(std::move(item));
    if (records.size() >= 2 * kRecordWindow)
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(records.size() - kRecordWindow));
}

}  // namespace services
