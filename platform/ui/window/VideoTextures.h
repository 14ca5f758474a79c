#pragma once
// The video pictures shown under the window's painted picture, each in a texture of its own at
// the picture's own size, scaled smoothly into its place.
#include <vector>

#include <SDL.h>

#include "platform/ui/VideoPicture.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/window/WindowPlacement.h"

namespace ui {

class VideoTextures {
public:
    explicit VideoTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~VideoTextures();
    VideoTextures(const VideoTextures&) = delete;
    VideoTextures& operator=(const VideoTextures&) = delete;

    // Each video view's picture still has the size its texture was made for.
    bool sizesHold(const std::vector<ViewRenderer::VideoPlacement>& videos) const;
    // Draws each video's picture within its clip, at the picture's place in the window.
    void present(const std::vector<ViewRenderer::VideoPlacement>& videos, const window_placement::Placement& place);

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        SDL_YUV_CONVERSION_MODE mode = SDL_YUV_CONVERSION_BT601;
        const VideoPicture* holds = nullptr;  // the picture last put in it
    };
    void present(const ViewRenderer::VideoPlacement& at, Texture& video, const window_placement::Placement& place);

    SDL_Renderer* renderer_;
    std::vector<Texture> textures_;
};

}  // namespace ui
