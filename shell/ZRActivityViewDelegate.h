#pragma once
#include <cstdint>

// Hears the taps of a ZRActivityView.
class ZRActivityViewDelegate {
public:
    virtual ~ZRActivityViewDelegate() = default;
    // `index`: the tapped image button, counted from 0 in the order of the image names.
    virtual void didClickOnImageIndex(std::int64_t index) = 0;
    virtual void didClickOnCancelButton() {}
};
