#pragma once
// The desktop window's size and place: kept, with the window manager's frame around it, within
// the display's usable area (the screen less panels and docks), at the start and as the window
// turns; and the size and place the person gave it, kept in the user defaults for the next start.
#include <optional>

struct SDL_Window;

namespace ui::window_frame {

// A rectangle in the window system's units.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Box&) const = default;
};
// The frame's borders around the window's own area.
struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// `wanted` shrunk (keeping its proportions) until it fits `usable` with `borders` around it, and
// moved the least that puts it, borders and all, within `usable`.
Box fit(const Box& usable, const Borders& borders, const Box& wanted);
// A window of `w` × `h` centred in `usable` (borders and all), then fitted.
Box centred(const Box& usable, const Borders& borders, int w, int h);

// The user-defaults key of the remembered size and place ({"x", "y", "width", "height"}).
inline constexpr const char* kDefaultsKey = "DesktopWindowFrame";
// The size and place remembered from an earlier start; none when none is stored or it is unusable.
std::optional<Box> remembered();
void remember(const Box& box);

// ---- on the display ----

// The usable area of the display the window is on (of the first display before it has one).
Box usableArea(SDL_Window* window);
// The frame's borders as the window manager reports them (none without a window manager); a
// window just shown waits up to `waitSeconds` for its manager to report them.
Borders borders(SDL_Window* window, double waitSeconds = 0);
// The window's own area now.
Box current(SDL_Window* window);
// Sizes and places the window's own area at `box`, `frame` being the borders around it.
void place(SDL_Window* window, const Box& box, const Borders& frame);

}  // namespace ui::window_frame
