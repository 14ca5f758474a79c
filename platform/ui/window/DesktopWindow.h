#pragma once
// The key window shown live in a desktop window (SDL2), and the window's input turned into the
// toolkit's: mouse and touch as a finger, the wheel as a scroll, typing into the text input that
// holds the keyboard.
//
// Drawing: after a turn of the main run loop the window is painted again (at most once per
// refresh of the display), and shown only when the picture changed; while nothing runs nothing
// is painted. A turn whose code said its change stays within some views (ConfinedChange) paints
// and shows again only their part of the picture, and one that changed nothing on show paints
// nothing. The picture keeps the key window's proportions, scaled to fit the window and drawn
// at the window's own pixel size, so it stays sharp at any size; the window turns with the
// interface. A video view's picture is not painted: it goes to a texture of its own at the video's
// size, scaled by the display's renderer into the view's place, and the painted picture is blended
// over it. A turn that only brings a new video picture (a stream's frame, whose observers change no
// view) shows it under the picture painted before, which is not painted again. Only this folder's
// sources see SDL.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/ErrorFwd.h"

namespace ui {

class DesktopWindow {
public:
    struct Options {
        // Pixels per point at the start (the window shrinks to fit a smaller display).
        double scale = 2;
        std::string title = "Vellora";
        // Runs when the connection to the display breaks (the server ended, the window killed); it
        // must not return, as the connection cannot be used again. Without it the process ends
        // with status 1.
        std::function<void()> onDisplayLost;
    };
    static constexpr const char* kErrorDomain = "DesktopWindow";
    enum ErrorCode : int { kCannotOpen = 1 };

    // Opens the window on the display of $DISPLAY (or $WAYLAND_DISPLAY) and starts serving it on
    // the main run loop. `onClose` runs when the window's close button is pressed. An error
    // (kCannotOpen) with the reason when no window can be opened.
    static foundation::Result<std::unique_ptr<DesktopWindow>> open(const Options& options,
                                                                   std::function<void()> onClose);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Pictures shown so far (a picture painted but equal to the one on show is not counted).
    std::uint64_t framesShown() const;

    struct Impl;

private:
    explicit DesktopWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui
