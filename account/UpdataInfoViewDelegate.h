#pragma once
#include <string>

// Hears a text saved by the one-field editor.
class UpdataInfoViewDelegate {
public:
    virtual ~UpdataInfoViewDelegate() = default;
    virtual void reloadRelatedDataWithText(const std::string& text) = 0;
};
