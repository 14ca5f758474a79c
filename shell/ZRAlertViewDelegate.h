#pragma once
#include <cstdint>

// Hears the open button of a ZRAlertView.
class ZRAlertViewDelegate {
public:
    virtual ~ZRAlertViewDelegate() = default;
    // `tag`: the open button's tag (the style number, except style 5, which reports 4).
    virtual void clickedOpenButton(std::int64_t tag) = 0;
};
