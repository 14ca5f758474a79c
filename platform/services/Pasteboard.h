#pragma once
// The general pasteboard, text only: the clipboard text inputs copy to and paste from (the
// desktop's in a window). Its content is never logged (only its length).
#include <optional>
#include <string>
#include <vector>

namespace services {

class Pasteboard {
public:
    // The process-wide instance; reset() replaces it with one that has written nothing (tests).
    static Pasteboard& shared();
    static void reset();

    void setString(const std::string& text);
    std::optional<std::string> string() const;

    // Every text set, in order.
    const std::vector<std::string>& writes() const { return writes_; }

private:
    std::vector<std::string> writes_;
};

}  // namespace services
