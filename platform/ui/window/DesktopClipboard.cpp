/*
 * Backs the clipboard with two captureless callbacks, one reading SDL's text and one writing it.
 */
#include "platform/ui/window/DesktopClipboard.h"

#include <optional>
#include <string>

#include "platform/ui/Clipboard.h"

#include <SDL.h>

namespace ui {

void installDesktopClipboard() {
    Clipboard::setBackend({
        [] {
            std::optional<std::string> text;
            // No text answers nullopt, not an empty string.
            if (!SDL_HasClipboardText()) return text;
            if (char* held = SDL_GetClipboardText()) {
                text = std::string(held);
                // SDL allocated this buffer, so SDL_free releases it after the copy.
                SDL_free(held);
            }
            return text;
        },
        [](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
    });
}

}  // namespace ui
