#pragma once
// Hands an address to the desktop's own handler for it (the browser for a web page), as the
// desktop opens links: SDL_OpenURL, which runs xdg-open on X11 and Wayland. False when the
// desktop could not be asked.
#include <string>

namespace ui {

bool openOnDesktop(const std::string& url);

}  // namespace ui
