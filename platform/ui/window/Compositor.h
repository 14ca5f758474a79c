#pragma once
// The window's picture: the key window painted again where it changed, compared row by row with
// the picture on show so that only rows that differ reach the screen, over the video pictures
// (blended by its alpha there).
#include <cstdint>
#include <optional>
#include <vector>

#include <SDL.h>

#include "platform/ui/Geometry.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/window/VideoTextures.h"
#include "platform/ui/window/WindowPlacement.h"

namespace ui {

class Compositor {
public:
    // `keepsPixels`: the renderer draws into a surface that keeps its pixels between pictures.
    Compositor(SDL_Window* window, SDL_Renderer* renderer, bool keepsPixels);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // A turn's change: anywhere, or within `area` only (nothing on show when it is empty).
    void noteChange(const std::optional<std::vector<Rect>>& area);
    // The painted picture may have changed since it was painted.
    void needsPaint() { paintAgain = true; }
    // The window lost its picture (exposed, resized, turned): all of it is shown again.
    void pictureLost();
    // Paints what changed and shows it.
    void paint();

    bool showsVideo() const { return !videos.empty(); }
    std::uint64_t framesShown() const { return framesShownCount; }

private:
    using Placement = window_placement::Placement;
    std::optional<ViewRenderer::PixelArea> changedPixels(double scale) const;
    void findPaintedParts();
    void present(const Placement& place, std::optional<SDL_Rect> changed = std::nullopt);

    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture = nullptr;
    int textureW = 0, textureH = 0;
    bool textureOverVideo = false;  // the texture holds straight alpha, to be blended over video
    ViewRenderer painter;

    // The picture on show, packed as painted, and where it was placed.
    std::vector<unsigned char> shown;
    int shownW = 0, shownH = 0;
    bool showAgain = true;  // the window lost its picture (exposed, resized)
    // The renderer draws into a surface that keeps its pixels between pictures, and that surface
    // holds the picture on show, placed at `surfacePlace`.
    bool keepsPixels = false;
    bool surfaceHolds = false;
    SDL_Rect surfacePlace{};

    // Video pictures shown under the painted picture.
    std::vector<ViewRenderer::VideoPlacement> videos;
    VideoTextures videoTextures;
    // Over video, the parts of the painted picture not wholly clear (in its pixels): only they are
    // blended over the video each time it is shown.
    std::vector<SDL_Rect> paintedParts;
    // Whether the painted picture may have changed since it was painted (a turn that brought only
    // a new video picture leaves it as it is).
    bool paintAgain = true;
    // What changed since the last paint: anything, or only within `changedArea` (the key window's
    // points) after turns confined to views.
    bool changedAnywhere = true;
    std::optional<Rect> changedArea;
    std::uint64_t framesShownCount = 0;
};

}  // namespace ui
