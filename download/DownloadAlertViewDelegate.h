#pragma once
// Told by a DownloadAlertView when its button is tapped, with the button's tag (1 for the
// progress alert, 0 for the plain one).
#include <cstdint>

class DownloadAlertViewDelegate {
public:
    virtual ~DownloadAlertViewDelegate() = default;
    virtual void clickedOpenButton(std::int64_t tag) = 0;
};
