#pragma once
// The general pasteboard, text only. Its content is never logged (only its length).
#include <optional>
#include <string>
#include <vector>

namespace services {

class Pasteboard {
public:
    // The process-wide instance; reset() replaces it with an empty one (tests).
    static Pasteboard& shared();
    static void reset();

    void setString(const std::string& text);
    std::optional<std::string> string() const { return text_; }

    // Every text set, in order.
    const std::vector<std::string>& writes() const { return writes_; }

private:
    std::optional<std::string> text_;
    std::vector<std::string> writes_;
};

}  // namespace services
