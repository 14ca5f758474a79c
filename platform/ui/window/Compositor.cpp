#include "platform/ui/window/Compositor.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ui {

using window_placement::Placement;

namespace {

// Premultiplied native-endian ARGB words to straight ones.
void unpremultiply(const unsigned char* from, unsigned char* to, int count) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(from);
    auto* out = reinterpret_cast<std::uint32_t*>(to);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t p = in[i];
        const std::uint32_t a = p >> 24;
        if (a == 0 || a == 255) {
            out[i] = p;
            continue;
        }
        const auto channel = [&](int shift) {
            return std::min<std::uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a);
        };
        out[i] = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
}

}  // namespace

Compositor::Compositor(SDL_Window* window, SDL_Renderer* renderer, bool keepsPixels)
    : window(window), renderer(renderer), keepsPixels(keepsPixels), videoTextures(renderer) {}

Compositor::~Compositor() {
    if (texture) SDL_DestroyTexture(texture);
}

void Compositor::pictureLost() {
    showAgain = true;
    surfaceHolds = false;
}

// A turn's change: anywhere, or within `area` only (nothing on show when it is empty).
void Compositor::noteChange(const std::optional<std::vector<Rect>>& area) {
    if (!area) {
        changedAnywhere = true;
        return;
    }
    for (const Rect& r : *area) {
        if (!changedArea) {
            changedArea = r;
            continue;
        }
        const Rect& a = *changedArea;
        const double x0 = std::min(a.x, r.x), y0 = std::min(a.y, r.y);
        changedArea = Rect{x0, y0, std::max(a.maxX(), r.maxX()) - x0, std::max(a.maxY(), r.maxY()) - y0};
    }
}

// The changed area in the canvas's pixels, with room for strokes on a view's edge; none when
// the whole picture must be painted again.
std::optional<ViewRenderer::PixelArea> Compositor::changedPixels(double scale) const {
    if (changedAnywhere || showAgain || !changedArea || !videos.empty() || shown.empty()) return std::nullopt;
    constexpr double kRoom = 2;
    const Rect r = *changedArea;
    const int x0 = std::max(0, static_cast<int>(std::floor((r.x - kRoom) * scale)));
    const int y0 = std::max(0, static_cast<int>(std::floor((r.y - kRoom) * scale)));
    const int x1 = std::min(shownW, static_cast<int>(std::ceil((r.maxX() + kRoom) * scale)));
    const int y1 = std::min(shownH, static_cast<int>(std::ceil((r.maxY() + kRoom) * scale)));
    if (x1 <= x0 || y1 <= y0) return ViewRenderer::PixelArea{};
    return ViewRenderer::PixelArea{x0, y0, x1 - x0, y1 - y0};
}

void Compositor::paint() {
    const Placement place = window_placement::of(window, renderer);
    if (showAgain) surfaceHolds = false;
    // Only a video picture changed: the painted picture stays as it is.
    if (!paintAgain && !showAgain && !videos.empty() && videoTextures.sizesHold(videos)) return present(place);
    paintAgain = false;
    const auto area = changedPixels(place.scale);
    changedAnywhere = false;
    changedArea.reset();
    if (area && (area->width == 0 || area->height == 0)) return;
    auto canvas = area ? painter.paintKeyWindowCanvas(place.scale, videos, *area)
                       : painter.paintKeyWindowCanvas(place.scale, videos);
    // A video that came into the area is placed with the whole picture.
    if (canvas && !canvas->whole && !videos.empty()) canvas = painter.paintKeyWindowCanvas(place.scale, videos);
    if (!canvas) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        shown.clear();
        surfaceHolds = false;
        return;
    }
    const std::size_t row = static_cast<std::size_t>(canvas->width) * 4;
    const auto canvasRow = [&](int y) { return canvas->pixels + static_cast<std::ptrdiff_t>(y) * canvas->stride; };
    // The rows that differ from the picture on show are copied over it as they are found.
    int first = 0, last = canvas->height;
    if (!showAgain && canvas->width == shownW && canvas->height == shownH) {
        // Where only a part was painted again, only its rows can differ.
        const int from = canvas->whole ? 0 : area->y, to = canvas->whole ? canvas->height : area->y + area->height;
        first = canvas->height;
        last = 0;
        for (int y = from; y < to; ++y) {
            unsigned char* kept = &shown[static_cast<std::size_t>(y) * row];
            if (std::memcmp(kept, canvasRow(y), row) == 0) continue;
            std::memcpy(kept, canvasRow(y), row);
            first = std::min(first, y);
            last = y + 1;
        }
        if (first >= last) {
            if (!videos.empty()) present(place);
            return;
        }
    } else {
        shown.resize(row * static_cast<std::size_t>(canvas->height));
        for (int y = 0; y < canvas->height; ++y)
            std::memcpy(&shown[static_cast<std::size_t>(y) * row], canvasRow(y), row);
        shownW = canvas->width;
        shownH = canvas->height;
        showAgain = false;
    }
    if (!texture || textureW != shownW || textureH != shownH) {
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, shownW, shownH);
        textureW = shownW;
        textureH = shownH;
        first = 0;
        last = shownH;
    }
    if (!texture) return;
    // Over video the texture holds straight alpha, else the painted words as they are: a change
    // between the two takes the whole picture again.
    if (textureOverVideo != !videos.empty()) {
        textureOverVideo = !videos.empty();
        first = 0;
        last = shownH;
    }
    const SDL_Rect band{0, first, shownW, last - first};
    if (videos.empty()) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_UpdateTexture(texture, &band, &shown[static_cast<std::size_t>(first) * row], static_cast<int>(row));
    } else {
        // Over video the picture is blended by its alpha, which SDL takes unpremultiplied.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, &band, &pixels, &pitch) != 0) return;
        for (int y = first; y < last; ++y)
            unpremultiply(&shown[static_cast<std::size_t>(y) * row],
                          static_cast<unsigned char*>(pixels) + static_cast<std::ptrdiff_t>(y - first) * pitch, shownW);
        SDL_UnlockTexture(texture);
        findPaintedParts();
    }
    present(place, band);
}

// Rows of tiles of the painted picture, each run of tiles with some paint in them as one part.
void Compositor::findPaintedParts() {
    constexpr int kTile = 32;
    paintedParts.clear();
    const int columns = (shownW + kTile - 1) / kTile;
    std::vector<char> painted(static_cast<std::size_t>(columns));
    for (int top = 0; top < shownH; top += kTile) {
        const int height = std::min(kTile, shownH - top);
        std::fill(painted.begin(), painted.end(), 0);
        for (int y = top; y < top + height; ++y) {
            const auto* words =
                reinterpret_cast<const std::uint32_t*>(&shown[static_cast<std::size_t>(y) * shownW * 4]);
            for (int x = 0; x < shownW; ++x)
                if (words[x] >> 24) painted[static_cast<std::size_t>(x / kTile)] = 1;
        }
        for (int c = 0; c < columns;) {
            if (!painted[static_cast<std::size_t>(c)]) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns && painted[static_cast<std::size_t>(c)]) ++c;
            const int left = first * kTile;
            paintedParts.push_back({left, top, std::min(c * kTile, shownW) - left, height});
        }
    }
}

// The video pictures in their places, the painted picture over them. Where the renderer draws
// into a surface that keeps its pixels (SDL's software drawing) and holds the picture before at
// the same place, a picture without video is drawn again only in `changed` (its rows).
void Compositor::present(const Placement& place, std::optional<SDL_Rect> changed) {
    const bool part = changed && keepsPixels && surfaceHolds && videos.empty() && texture &&
                      surfacePlace.x == place.rect.x && surfacePlace.y == place.rect.y &&
                      surfacePlace.w == place.rect.w && surfacePlace.h == place.rect.h;
    surfaceHolds = keepsPixels && videos.empty() && texture;
    surfacePlace = place.rect;
    if (part) {
        const SDL_Rect dest{place.rect.x + changed->x, place.rect.y + changed->y, changed->w, changed->h};
        SDL_RenderCopy(renderer, texture, &*changed, &dest);
        SDL_RenderPresent(renderer);
        ++framesShownCount;
        return;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    videoTextures.present(videos, place);
    if (texture && videos.empty()) {
        const SDL_Rect dest{place.rect.x, place.rect.y, shownW, shownH};
        SDL_RenderCopy(renderer, texture, nullptr, &dest);
    } else if (texture) {
        for (const SDL_Rect& part : paintedParts) {
            const SDL_Rect dest{place.rect.x + part.x, place.rect.y + part.y, part.w, part.h};
            SDL_RenderCopy(renderer, texture, &part, &dest);
        }
    }
    SDL_RenderPresent(renderer);
    ++framesShownCount;
}

}  // namespace ui
