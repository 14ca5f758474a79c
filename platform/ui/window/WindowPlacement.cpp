/*
 * Converts window coordinates into the key window's points. toPoints() inverts the placement that
 * of() computes afresh on each call, so nothing cached goes stale when the window is resized.
 */
#include "platform/ui/window/WindowPlacement.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace ui::window_placement {

Size pointsOnScreen() {
    if (Window* w = Application::shared().keyWindow()) return w->frame().size();
    return Application::shared().screenBounds().size();
}

Placement of(SDL_Window* window, SDL_Renderer* renderer) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const Size points = pointsOnScreen();
    Placement p;
    // The default scale of 1 returned here keeps the division in toPoints() defined.
    if (points.width <= 0 || points.height <= 0 || w <= 0 || h <= 0) return p;
    p.scale = std::min(w / points.width, h / points.height);
    const int pw = static_cast<int>(std::lround(points.width * p.scale));
    const int ph = static_cast<int>(std::lround(points.height * p.scale));
    // Points of 400 × 800 on a 1000 × 1000 output give scale 1.25 and a 500 × 1000 picture at x
    // 250, y 0.
    p.rect = {(w - pw) / 2, (h - ph) / 2, pw, ph};
    return p;
}

Point toPoints(SDL_Window* window, SDL_Renderer* renderer, int x, int y) {
    const Placement p = of(window, renderer);
    int w = 0, ww = 0, h = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_GetWindowSize(window, &ww, &wh);
    const double pixels = ww > 0 ? static_cast<double>(w) / ww : 1;
    return {(x * pixels - p.rect.x) / p.scale, (y * pixels - p.rect.y) / p.scale};
}

}  // namespace ui::window_placement
