#pragma once
// Where the key window's picture stands in the SDL window: scaled to fit, centred.
#include <SDL.h>

#include "platform/ui/Geometry.h"

namespace ui::window_placement {

struct Placement {
    double scale = 1;  // pixels per point
    SDL_Rect rect{};   // the picture, in the window's pixels
};

// The key window's size, or the screen's when there is none.
Size pointsOnScreen();

Placement of(SDL_Window* window, SDL_Renderer* renderer);

// A point of the window (its own units) in the key window's points.
Point toPoints(SDL_Window* window, SDL_Renderer* renderer, int x, int y);

}  // namespace ui::window_placement
