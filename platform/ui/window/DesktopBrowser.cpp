/*
 * Turns SDL_OpenURL's zero-on-success status into a bool, logging the address and SDL's error on
 * failure.
 */
#include "platform/ui/window/DesktopBrowser.h"

#include <SDL.h>

#include "platform/foundation/Log.h"

namespace ui {

bool openOnDesktop(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    foundation::log("desktop: cannot open " + url + ": " + SDL_GetError());
    return false;
}

}  // namespace ui
