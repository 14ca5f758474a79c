/*
 * Pairs each video placement with a texture by its index in the list, and copies that texture
 * through the renderer into the part of the window its clip leaves visible. A texture is made on
 * first use and made again when the picture's size or colour conversion changes. The size check
 * lets a caller learn beforehand whether the textures still fit the pictures.
 */
#include "platform/ui/window/VideoTextures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/ui/VideoView.h"

namespace ui {

// Must run while `renderer_` still exists, since SDL frees a renderer's textures along with it.
VideoTextures::~VideoTextures() {
    for (const Texture& video : textures_)
        if (video.texture) SDL_DestroyTexture(video.texture);
}

// False as well when a view is gone, has no picture, or has no texture entry yet.
bool VideoTextures::sizesHold(const std::vector<ViewRenderer::VideoPlacement>& videos) const {
    for (std::size_t i = 0; i < videos.size(); ++i) {
        const auto view = videos[i].view.lock();
        const VideoPicturePtr picture = view ? view->picture() : nullptr;
        if (!picture) return false;
        const VideoPicture::Planes planes = picture->planes();
        if (i >= textures_.size() || planes.width != textures_[i].width || planes.height != textures_[i].height)
            return false;
    }
    return true;
}

void VideoTextures::present(const std::vector<ViewRenderer::VideoPlacement>& videos,
                            const window_placement::Placement& place) {
    // The list only grows: entries beyond the present videos keep their textures for when more are
    // shown again.
    textures_.resize(std::max(textures_.size(), videos.size()));
    for (std::size_t i = 0; i < videos.size(); ++i) present(videos[i], textures_[i], place);
}

void VideoTextures::present(const ViewRenderer::VideoPlacement& at, Texture& video,
                            const window_placement::Placement& place) {
    const auto view = at.view.lock();
    const VideoPicturePtr picture = view ? view->picture() : nullptr;
    if (!picture) return;
    const VideoPicture::Planes planes = picture->planes();
    if (planes.width <= 0 || planes.height <= 0) return;
    // Full range is looked at first, so a full-range picture takes the JPEG conversion even when
    // it is marked bt709.
    const SDL_YUV_CONVERSION_MODE mode = planes.fullRange ? SDL_YUV_CONVERSION_JPEG
                                         : planes.bt709   ? SDL_YUV_CONVERSION_BT709
                                                          : SDL_YUV_CONVERSION_BT601;
    if (!video.texture || video.width != planes.width || video.height != planes.height || video.mode != mode) {
        if (video.texture) SDL_DestroyTexture(video.texture);
        // The conversion mode is a setting of SDL as a whole, so it is set before the texture is
        // created.
        SDL_SetYUVConversionMode(mode);
        // Scaled smoothly to the window's pixels.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        video.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, planes.width,
                                          planes.height);
        // SDL reads this hint when a texture is created, so textures made after this one are not
        // smoothed by it.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        video.width = planes.width;
        video.height = planes.height;
        video.mode = mode;
        // A new texture has no picture in it yet; clearing this makes the upload below run.
        video.holds = nullptr;
    }
    // Creation failed: nothing is drawn, and the next call tries again because the texture is
    // still null.
    if (!video.texture) return;
    if (video.holds != picture.get()) {
        SDL_UpdateYUVTexture(video.texture, nullptr, planes.data[0], planes.pitch[0], planes.data[1], planes.pitch[1],
                             planes.data[2], planes.pitch[2]);
        video.holds = picture.get();
    }
    // The part of the picture within its clip, in the picture's pixels and in the window's.
    const Rect& r = at.rect;
    const double x0 = std::max(r.x, at.clip.x), y0 = std::max(r.y, at.clip.y);
    const double x1 = std::min(r.maxX(), at.clip.maxX()), y1 = std::min(r.maxY(), at.clip.maxY());
    if (x1 <= x0 || y1 <= y0 || r.width <= 0 || r.height <= 0) return;
    // Picture pixels per window pixel. A picture 1280 wide in a rect 640 wide at x 100 gives 2;
    // with a clip starting at 150, the source starts at (150 - 100) * 2 = 100 and is 1180 wide,
    // and the destination starts 150 right of the placement's left edge and is 590 wide.
    const double sx = planes.width / r.width, sy = planes.height / r.height;
    const SDL_Rect source{static_cast<int>(std::lround((x0 - r.x) * sx)),
                          static_cast<int>(std::lround((y0 - r.y) * sy)), static_cast<int>(std::lround((x1 - x0) * sx)),
                          static_cast<int>(std::lround((y1 - y0) * sy))};
    const SDL_Rect dest{place.rect.x + static_cast<int>(std::lround(x0)),
                        place.rect.y + static_cast<int>(std::lround(y0)), static_cast<int>(std::lround(x1 - x0)),
                        static_cast<int>(std::lround(y1 - y0))};
    SDL_RenderCopy(renderer_, video.texture, &source, &dest);
}

}  // namespace ui
