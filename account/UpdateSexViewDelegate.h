#pragma once
#include <cstdint>
#include <string>

// Hears the sex saved by the chooser: its text and the service's code (1 male, 0 female).
class UpdateSexViewDelegate {
public:
    virtual ~UpdateSexViewDelegate() = default;
    virtual void reloadSexDataWithText(const std::string& text, std::int64_t CurrentIndex) = 0;
};
