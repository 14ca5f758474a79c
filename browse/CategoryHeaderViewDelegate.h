#pragma once
// Hears a category section header's taps.
#include <cstdint>

class CategoryHeaderViewDelegate {
public:
    virtual ~CategoryHeaderViewDelegate() = default;
    // The header of `section` was opened or closed.
    virtual void reloadTableViewDataWithSection(std::int64_t section) = 0;
};
