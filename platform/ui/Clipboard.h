#pragma once
// The clipboard text fields, text views and the app's pasteboard copy to and paste from: held in
// the process, or the desktop's while a window installs its own.
#include <functional>
#include <optional>
#include <string>

namespace ui {

class Clipboard {
public:
    struct Backend {
        std::function<std::optional<std::string>()> get;
        std::function<void(const std::string&)> set;
    };

    // None while nothing was copied.
    static std::optional<std::string> text();
    static void setText(const std::string& text);

    // Where the text goes and comes from; an empty backend puts the process's own back (emptied).
    static void setBackend(Backend backend);
};

}  // namespace ui
