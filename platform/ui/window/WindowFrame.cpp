/*
 * Works out where the window goes on a display and keeps that place in the user defaults. Boxes
 * describe the window's content; the borders around it are counted separately, so that the whole
 * frame stays inside the usable area. The usable area and the borders are the inputs to fitting or
 * centring a box, and the resulting box with the same borders is what placing the window takes. On
 * X11 the borders come from the window manager, which may report them only after a delay, hence
 * the bounded wait.
 */
#include "platform/ui/window/WindowFrame.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/foundation/UserDefaults.h"

// SDL's headers last: its window-system header brings in Xlib's macros.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace ui::window_frame {

// Shrinks a box that is too large, keeping its proportions, then moves it inside. With a usable
// area of 1920x1080 and a top border of 30 the room is 1920x1050, so a wanted 1000x2100 is halved
// to 500x1050. A smaller box keeps its size.
Box fit(const Box& usable, const Borders& borders, const Box& wanted) {
    Box out = wanted;
    const int roomW = std::max(1, usable.w - borders.left - borders.right);
    const int roomH = std::max(1, usable.h - borders.top - borders.bottom);
    if (out.w > 0 && out.h > 0 && (out.w > roomW || out.h > roomH)) {
        const double shrink = std::min(static_cast<double>(roomW) / out.w, static_cast<double>(roomH) / out.h);
        out.w = std::max(1, static_cast<int>(std::floor(out.w * shrink)));
        out.h = std::max(1, static_cast<int>(std::floor(out.h * shrink)));
    }
    const int lowX = usable.x + borders.left, highX = usable.x + usable.w - borders.right - out.w;
    const int lowY = usable.y + borders.top, highY = usable.y + usable.h - borders.bottom - out.h;
    // Borders wider than the usable area put `highX` below `lowX`, and std::clamp needs ordered
    // bounds; the left and top edges win then.
    out.x = std::clamp(out.x, lowX, std::max(lowX, highX));
    out.y = std::clamp(out.y, lowY, std::max(lowY, highY));
    return out;
}

// Centres the frame, not the content. In 1920x1080 at 0,0 with a top border of 30, an 800x600 box
// has a frame 630 high, so y is (1080 - 630) / 2 + 30 = 255 and x is 560. The size is fitted first
// because the centring depends on it.
Box centred(const Box& usable, const Borders& borders, int w, int h) {
    const Box sized = fit(usable, borders, {usable.x, usable.y, w, h});
    const int outerW = sized.w + borders.left + borders.right, outerH = sized.h + borders.top + borders.bottom;
    return fit(usable, borders,
               {usable.x + (usable.w - outerW) / 2 + borders.left, usable.y + (usable.h - outerH) / 2 + borders.top,
                sized.w, sized.h});
}

// All or nothing: one key that is missing, not an integer or out of range discards the whole
// stored box.
std::optional<Box> remembered() {
    const foundation::Json stored = foundation::UserDefaults::standard().dictionaryForKey(kDefaultsKey);
    if (!stored.is_object()) return std::nullopt;
    Box box;
    for (auto [key, into] : {std::pair{"x", &box.x}, {"y", &box.y}, {"width", &box.w}, {"height", &box.h}}) {
        const auto at = stored.find(key);
        if (at == stored.end() || !at->is_number_integer()) return std::nullopt;
        const auto value = at->get<long long>();
        // Checked before narrowing to int; the limit also keeps the sums in `fit` far from
        // overflow.
        if (value < -100000 || value > 100000) return std::nullopt;
        *into = static_cast<int>(value);
    }
    if (box.w <= 0 || box.h <= 0) return std::nullopt;
    return box;
}

// The keys must match those `remembered` looks for, or the stored box is refused.
void remember(const Box& box) {
    foundation::UserDefaults::standard().setObject(
        kDefaultsKey, foundation::Json{{"x", box.x}, {"y", box.y}, {"width", box.w}, {"height", box.h}});
}

Box usableArea(SDL_Window* window) {
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    // SDL gives a negative index on failure; the first display stands in.
    if (display < 0) display = 0;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        // Without usable bounds the display's full bounds serve, bars and docks included.
        if (SDL_GetDisplayBounds(display, &usable) != 0) return {};
    }
    return {usable.x, usable.y, usable.w, usable.h};
}

namespace {

// The frame's borders an X window manager gives the window (_NET_FRAME_EXTENTS); none while it
// has given none.
std::optional<Borders> frameExtents(Display* display, ::Window window) {
    // True asks only for an atom that already exists; None means no client has named it on this
    // display, so the property cannot be set.
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (extents == None) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
        Success)
        return std::nullopt;
    std::optional<Borders> out;
    if (data && type == XA_CARDINAL && format == 32 && count == 4) {
        // Xlib hands over format 32 items as longs, even where a long has 64 bits, so they cannot
        // be read as 32-bit integers.
        const auto* values = reinterpret_cast<const long*>(data);
        // The property's order is left, right, top, bottom, while Borders is filled as top, left,
        // bottom, right: 1, 2, 30, 4 becomes 30, 1, 4, 2.
        out = Borders{static_cast<int>(values[2]), static_cast<int>(values[0]), static_cast<int>(values[3]),
                      static_cast<int>(values[1])};
    }
    if (data) XFree(data);
    return out;
}

// Whether a window manager runs on the X display (it names its own window on the root).
bool managed(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       data && count == 1;
    if (data) XFree(data);
    return found;
}

}  // namespace

Borders borders(SDL_Window* window, double waitSeconds) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        // With no window manager nobody would ever set the extents, and the wait would run to its
        // end for nothing.
        if (!managed(display)) return {};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
        while (true) {
            // Looked up before the deadline is tested, so a wait of 0 still gets one try.
            if (const auto found = frameExtents(display, info.info.x11.window)) return *found;
            if (std::chrono::steady_clock::now() >= deadline) return {};
            // False leaves the events already received in the queue, for SDL to read.
            XSync(display, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    Borders b;
    if (!window || SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) return {};
    return b;
}

Box current(SDL_Window* window) {
    Box box;
    SDL_GetWindowPosition(window, &box.x, &box.y);
    SDL_GetWindowSize(window, &box.w, &box.h);
    return box;
}

void place(SDL_Window* window, const Box& box, const Borders& frame) {
    // A window manager puts the frame's corner where a window asks to go (north-west gravity); SDL
    // moves the window by the borders it knows of, which may be none yet.
    Borders known;
    if (SDL_GetWindowBordersSize(window, &known.top, &known.left, &known.bottom, &known.right) != 0) known = {};
    SDL_SetWindowSize(window, box.w, box.h);
    // Asks for the position less the borders SDL does not know of yet. With a top border of 30 and
    // none known to SDL, it asks for 30 above box.y, and the content lands on box.y once the frame
    // is added; when SDL knows all 30, the correction is 0.
    SDL_SetWindowPosition(window, box.x - (frame.left - known.left), box.y - (frame.top - known.top));
}

}  // namespace ui::window_frame
