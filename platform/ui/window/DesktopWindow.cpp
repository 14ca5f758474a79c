#include "platform/ui/window/DesktopWindow.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ConfinedChange.h"
#include "platform/ui/DialogLayout.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MouseWheel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextSelection.h"
#include "platform/ui/TextView.h"
#include "platform/ui/VideoView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "platform/ui/window/TouchPinch.h"
#include "platform/ui/window/WindowFrame.h"
#include "platform/ui/window/DesktopClipboard.h"
#include "platform/ui/window/EventBatch.h"
#include "platform/ui/window/HeldInput.h"

// SDL's headers last: its window-system header brings in Xlib's macros.
#include <SDL.h>
#include <SDL_syswm.h>

namespace ui {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFallbackRefreshRate = 60;
// A turn handles events for this long at most; the rest wait for the loop's other work.
constexpr double kServeSeconds = 0.05;
// Held input handed to SDL a look at most, and only while fewer than this wait to be handled.
constexpr std::size_t kHandOn = 512;
// Without a descriptor to watch (a window system other than X11), events are looked for this often.
constexpr double kEventPollSeconds = 0.008;
// While video frames come at least this often, a change of the painted picture waits up to this
// long for the next frame, to be shown with it.
constexpr double kWaitForFrame = 0.1;
// The window's size and place are stored this long after a move or a resize.
constexpr double kKeepAfter = 0.5;

// The key window's size, or the screen's when there is none.
Size pointsOnScreen() {
    if (Window* w = Application::shared().keyWindow()) return w->frame().size();
    return Application::shared().screenBounds().size();
}

// Whether the renderer draws through an OpenGL that rasterizes on the processor (llvmpipe on a
// server without a graphics card, as under Xvfb): there SDL's own software drawing costs a
// fraction of it, with no rasterizer threads woken and the picture not copied twice per frame.
bool rasterizesOnCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (std::strstr(name, software)) return true;
    return false;
}

// False for a window on an X display without the extensions for direct rendering (DRI2, DRI3),
// whose OpenGL can only rasterize on the processor; true elsewhere.
bool rendersDirectly(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    int opcode = 0, event = 0, error = 0;
    for (const char* extension : {"DRI3", "DRI2"})
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) return true;
    return false;
}

// What the process does when the display's connection breaks.
std::function<void()>& displayLost() {
    static std::function<void()> lost;
    return lost;
}

int connectionBroke(Display*) {
    if (const auto& lost = displayLost()) lost();
    std::_Exit(1);
}

// The descriptor of a Wayland display's connection, through the client library SDL has loaded;
// -1 when it is not loaded.
int waylandConnection(void* display) {
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return -1;
    using GetFd = int (*)(void*);
    const auto getFd = reinterpret_cast<GetFd>(dlsym(library, "wl_display_get_fd"));
    const int fd = getFd && display ? getFd(display) : -1;
    dlclose(library);
    return fd;
}

// Why the video driver SDL took shows nothing on a display; none when it does.
std::optional<std::string> displayMissing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy" && !name.empty()) return std::nullopt;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool named = (x11 && *x11) || (wayland && *wayland);
    std::string why = "no display to open the window on: ";
    if (!named) return why + "neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string tried;
    if (x11 && *x11) tried += "DISPLAY=" + std::string(x11);
    if (wayland && *wayland) tried += (tried.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
    return why + "no display server answers at " + tried;
}

}  // namespace

struct DesktopWindow::Impl {
    Options options;
    std::function<void()> onClose;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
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

    // Video pictures shown under the painted picture, each in its own texture at its own size.
    std::vector<ViewRenderer::VideoPlacement> videos;
    struct VideoTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        SDL_YUV_CONVERSION_MODE mode = SDL_YUV_CONVERSION_BT601;
        const VideoPicture* holds = nullptr;  // the picture last put in it
    };
    std::vector<VideoTexture> videoTextures;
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
    bool videoTurn = false;
    Clock::time_point lastVideoTurn{};
    Clock::time_point frameDue{};  // when the frame timer fires

    foundation::RunLoop::WatchId watch = 0;
    foundation::RunLoop::TaskId frameTimer = 0;
    foundation::RunLoop::TaskId pollTimer = 0;
    foundation::RunLoop::TaskId serveTimer = 0;
    // Events taken and not yet handled, in order.
    std::vector<SDL_Event> backlog;
    bool serving = false;
    std::uint64_t observer = 0;
    // A turn of the window's own (a picture, events looked at) changes nothing unless an event
    // was handed on.
    bool ownTurn = false;
    bool handedOn = false;
    double frameSeconds = 1 / kFallbackRefreshRate;
    Clock::time_point lastPaint{};
    std::uint64_t framesShown = 0;
    bool landscape = false;
    // The portrait window's size and place before it turned to landscape, to turn back to.
    std::optional<window_frame::Box> portraitBox;
    // The portrait window's size and place yet to be stored.
    std::optional<window_frame::Box> frameToKeep;
    foundation::RunLoop::TaskId keepTimer = 0;

    // The mouse's finger while its button is down, or the dialog button it went down on.
    std::unique_ptr<Finger> finger;
    Point fingerAt;  // where it last moved
    std::int64_t dialogButton = -1;
    bool textInput = false;
    std::string composition;
    MouseWheel mouseWheel;
    TouchPinch touchPinch;
    // Whether Ctrl is held as the events read so far tell (SDL's own state is already that after
    // the last event it read).
    bool ctrlHeld = false;

    ~Impl() {
        auto& loop = foundation::RunLoop::main();
        if (observer) loop.removeTurnObserver(observer);
        if (watch) loop.unwatch(watch);
        if (frameTimer) loop.cancelIoTimer(frameTimer);
        if (pollTimer) loop.cancelIoTimer(pollTimer);
        if (keepTimer) loop.cancelIoTimer(keepTimer);
        storeFrame();
        if (serveTimer) loop.cancelIoTimer(serveTimer);
        for (SDL_Event& e : backlog)
            if (e.type == SDL_TEXTEDITING_EXT) SDL_free(e.editExt.text);
        finger.reset();
        held_input::stop();
        Keyboard::shared().setOnScreen({});
        VideoView::setPictureObserver(nullptr);
        Clipboard::setBackend({});
        textedit::setCaretFollowsPointer(false);
        for (const VideoTexture& video : videoTextures)
            if (video.texture) SDL_DestroyTexture(video.texture);
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    // ---- placement ----

    struct Placement {
        double scale = 1;  // pixels per point
        SDL_Rect rect{};   // the picture, in the window's pixels
    };
    Placement placement() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        const Size points = pointsOnScreen();
        Placement p;
        if (points.width <= 0 || points.height <= 0 || w <= 0 || h <= 0) return p;
        p.scale = std::min(w / points.width, h / points.height);
        const int pw = static_cast<int>(std::lround(points.width * p.scale));
        const int ph = static_cast<int>(std::lround(points.height * p.scale));
        p.rect = {(w - pw) / 2, (h - ph) / 2, pw, ph};
        return p;
    }
    // A point of the window (its own units) in the key window's points.
    Point toPoints(int x, int y) const {
        const Placement p = placement();
        int w = 0, ww = 0, h = 0, wh = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        SDL_GetWindowSize(window, &ww, &wh);
        const double pixels = ww > 0 ? static_cast<double>(w) / ww : 1;
        return {(x * pixels - p.rect.x) / p.scale, (y * pixels - p.rect.y) / p.scale};
    }

    // The window turns with the interface: its longer side follows the key window's.
    void followOrientation() {
        const Size points = pointsOnScreen();
        const bool wide = points.width > points.height;
        if (wide == landscape) return;
        landscape = wide;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if ((w > h) != wide) turnFrame(wide);
        showAgain = true;
    }

    // The window turned about its centre, or back to the portrait place it had; its frame within
    // the display's usable area either way.
    void turnFrame(bool wide) {
        using namespace window_frame;
        const Box now = current(window);
        Box wanted{now.x + (now.w - now.h) / 2, now.y + (now.h - now.w) / 2, now.h, now.w};
        if (wide)
            portraitBox = now;
        else if (portraitBox)
            wanted = *portraitBox;
        const Borders frame = borders(window);
        place(window, fit(usableArea(window), frame, wanted), frame);
    }

    // Where the person put the portrait window is kept for the next start: in the user defaults
    // kKeepAfter after a move or a resize (a drag moves it every turn), at once as it closes.
    void keepFrame() {
        if (landscape) return;
        const window_frame::Box now = window_frame::current(window);
        if (now.w <= 0 || now.h <= 0 || now.h < now.w) return;
        frameToKeep = now;
        if (keepTimer) return;
        keepTimer = foundation::RunLoop::main().scheduleIoTimer(kKeepAfter, [this] {
            keepTimer = 0;
            ownTurn = true;
            storeFrame();
        });
    }
    void storeFrame() {
        if (const auto box = std::exchange(frameToKeep, std::nullopt)) window_frame::remember(*box);
    }

    // ---- drawing ----

    // A picture is shown at most once a refresh of the display; while video plays, a change of the
    // painted picture alone is shown with the next frame.
    void markChanged(bool video) {
        const auto now = Clock::now();
        if (video) lastVideoTurn = now;
        const double since = std::chrono::duration<double>(now - lastPaint).count();
        double delay = std::max(0.0, frameSeconds - since);
        const bool playing =
            !videos.empty() && std::chrono::duration<double>(now - lastVideoTurn).count() < kWaitForFrame;
        if (!video && playing) delay = std::max(delay, kWaitForFrame);
        const auto due = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay));
        auto& loop = foundation::RunLoop::main();
        if (frameTimer) {
            if (due >= frameDue) return;
            loop.cancelIoTimer(frameTimer);
        }
        frameDue = due;
        frameTimer = loop.scheduleIoTimer(delay, [this] {
            frameTimer = 0;
            ownTurn = true;
            paint();
            serveEvents();
        });
    }

    // A turn's change: anywhere, or within `area` only (nothing on show when it is empty).
    void noteChange(const std::optional<std::vector<Rect>>& area) {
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
    std::optional<ViewRenderer::PixelArea> changedPixels(double scale) const {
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

    void paint() {
        lastPaint = Clock::now();
        followOrientation();
        followKeyboard();
        const Placement place = placement();
        if (showAgain) surfaceHolds = false;
        // Only a video picture changed: the painted picture stays as it is.
        if (!paintAgain && !showAgain && !videos.empty() && videoSizesHold()) return present(place);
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
            texture =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, shownW, shownH);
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
                              static_cast<unsigned char*>(pixels) + static_cast<std::ptrdiff_t>(y - first) * pitch,
                              shownW);
            SDL_UnlockTexture(texture);
            findPaintedParts();
        }
        present(place, band);
    }

    // Rows of tiles of the painted picture, each run of tiles with some paint in them as one part.
    void findPaintedParts() {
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

    // Premultiplied native-endian ARGB words to straight ones.
    static void unpremultiply(const unsigned char* from, unsigned char* to, int count) {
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

    // Each video view's picture still has the size its place was worked out for.
    bool videoSizesHold() const {
        for (std::size_t i = 0; i < videos.size(); ++i) {
            const auto view = videos[i].view.lock();
            const VideoPicturePtr picture = view ? view->picture() : nullptr;
            if (!picture) return false;
            const VideoPicture::Planes planes = picture->planes();
            if (i >= videoTextures.size() || planes.width != videoTextures[i].width ||
                planes.height != videoTextures[i].height)
                return false;
        }
        return true;
    }

    // The video pictures in their places, the painted picture over them. Where the renderer draws
    // into a surface that keeps its pixels (SDL's software drawing) and holds the picture before at
    // the same place, a picture without video is drawn again only in `changed` (its rows).
    void present(const Placement& place, std::optional<SDL_Rect> changed = std::nullopt) {
        const bool part = changed && keepsPixels && surfaceHolds && videos.empty() && texture &&
                          surfacePlace.x == place.rect.x && surfacePlace.y == place.rect.y &&
                          surfacePlace.w == place.rect.w && surfacePlace.h == place.rect.h;
        surfaceHolds = keepsPixels && videos.empty() && texture;
        surfacePlace = place.rect;
        if (part) {
            const SDL_Rect dest{place.rect.x + changed->x, place.rect.y + changed->y, changed->w, changed->h};
            SDL_RenderCopy(renderer, texture, &*changed, &dest);
            SDL_RenderPresent(renderer);
            ++framesShown;
            return;
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        videoTextures.resize(std::max(videoTextures.size(), videos.size()));
        for (std::size_t i = 0; i < videos.size(); ++i) presentVideo(videos[i], videoTextures[i], place);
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
        ++framesShown;
    }

    void presentVideo(const ViewRenderer::VideoPlacement& at, VideoTexture& video, const Placement& place) {
        const auto view = at.view.lock();
        const VideoPicturePtr picture = view ? view->picture() : nullptr;
        if (!picture) return;
        const VideoPicture::Planes planes = picture->planes();
        if (planes.width <= 0 || planes.height <= 0) return;
        const SDL_YUV_CONVERSION_MODE mode = planes.fullRange ? SDL_YUV_CONVERSION_JPEG
                                             : planes.bt709   ? SDL_YUV_CONVERSION_BT709
                                                              : SDL_YUV_CONVERSION_BT601;
        if (!video.texture || video.width != planes.width || video.height != planes.height || video.mode != mode) {
            if (video.texture) SDL_DestroyTexture(video.texture);
            SDL_SetYUVConversionMode(mode);
            // Scaled smoothly to the window's pixels.
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
            video.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, planes.width,
                                              planes.height);
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
            video.width = planes.width;
            video.height = planes.height;
            video.mode = mode;
            video.holds = nullptr;
        }
        if (!video.texture) return;
        if (video.holds != picture.get()) {
            SDL_UpdateYUVTexture(video.texture, nullptr, planes.data[0], planes.pitch[0], planes.data[1],
                                 planes.pitch[1], planes.data[2], planes.pitch[2]);
            video.holds = picture.get();
        }
        // The part of the picture within its clip, in the picture's pixels and in the window's.
        const Rect& r = at.rect;
        const double x0 = std::max(r.x, at.clip.x), y0 = std::max(r.y, at.clip.y);
        const double x1 = std::min(r.maxX(), at.clip.maxX()), y1 = std::min(r.maxY(), at.clip.maxY());
        if (x1 <= x0 || y1 <= y0 || r.width <= 0 || r.height <= 0) return;
        const double sx = planes.width / r.width, sy = planes.height / r.height;
        const SDL_Rect source{
            static_cast<int>(std::lround((x0 - r.x) * sx)), static_cast<int>(std::lround((y0 - r.y) * sy)),
            static_cast<int>(std::lround((x1 - x0) * sx)), static_cast<int>(std::lround((y1 - y0) * sy))};
        const SDL_Rect dest{place.rect.x + static_cast<int>(std::lround(x0)),
                            place.rect.y + static_cast<int>(std::lround(y0)), static_cast<int>(std::lround(x1 - x0)),
                            static_cast<int>(std::lround(y1 - y0))};
        SDL_RenderCopy(renderer, video.texture, &source, &dest);
    }

    // ---- input ----

    // Text input (and an input method's window) is on while the keyboard is up.
    // The input method's own window is placed at the caret of the field or text view being edited.
    void followKeyboard() {
        const bool up = followTextInput();
        TextInput* input = up ? Keyboard::shared().activeInput() : nullptr;
        Window* window = Application::shared().keyWindow();
        View* edited = nullptr;
        Rect caret;
        if (auto* field = dynamic_cast<TextField*>(input)) {
            edited = field;
            caret = field->caretRect();
        } else if (auto* view = dynamic_cast<TextView*>(input)) {
            edited = view;
            caret = view->caretRectForSelectionStart();
        }
        if (!edited || !window) return;
        const Point at = edited->convertPointTo({caret.x, caret.y}, window);
        const Placement place = placement();
        int w = 0, ww = 0, h = 0, wh = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        SDL_GetWindowSize(this->window, &ww, &wh);
        const double units = w > 0 ? static_cast<double>(ww) / w : 1;
        SDL_Rect rect{static_cast<int>((place.rect.x + at.x * place.scale) * units),
                      static_cast<int>((place.rect.y + at.y * place.scale) * units),
                      static_cast<int>(std::max(1.0, caret.width * place.scale * units)),
                      static_cast<int>(std::max(1.0, caret.height * place.scale * units))};
        SDL_SetTextInputRect(&rect);
    }

    // SDL makes text of a key press only while text input is on when it reads the press: switched
    // before events are read, so keys typed right after the keyboard came up are not lost.
    bool followTextInput() {
        const bool up = Keyboard::shared().isVisible();
        if (up != textInput) {
            textInput = up;
            if (up)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        }
        return up;
    }

    // The events waiting now, pointer moves and wheel turns merged, handled for up to
    // kServeSeconds; what is left (and what came meanwhile) in a turn of its own once the loop
    // has run what else is due.
    void serveEvents() {
        if (serving) return;  // a loop run from within an event's handling
        serving = true;
        followTextInput();
        if (backlog.size() < kHandOn) held_input::handOn(kHandOn);
        std::vector<SDL_Event> taken = takeWaitingEvents();
        backlog.insert(backlog.end(), taken.begin(), taken.end());
        mergeMotion(backlog);
        const auto until =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kServeSeconds));
        std::size_t served = 0;
        while (served < backlog.size() && Clock::now() < until) {
            const SDL_Event e = backlog[served++];
            handle(e);
        }
        backlog.erase(backlog.begin(), backlog.begin() + static_cast<std::ptrdiff_t>(served));
        serving = false;
        serveLater();
    }
    void serveLater() {
        if (serveTimer || (backlog.empty() && held_input::held() == 0 && !eventsWaiting(window))) return;
        serveTimer = foundation::RunLoop::main().scheduleIoTimer(0, [this] {
            serveTimer = 0;
            ownTurn = true;
            serveEvents();
        });
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            handedOn = true;
            storeFrame();
            if (onClose) onClose();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                handedOn = true;
                storeFrame();
                if (onClose) onClose();
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                showAgain = true;
                surfaceHolds = false;
                handedOn = true;
            }
            if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) keepFrame();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ctrlHeld = false;  // its release goes elsewhere
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: touch(e.tfinger); break;
        case SDL_MOUSEBUTTONDOWN:
            if (pinchOwns(e.button.which)) break;
            if (e.button.button == SDL_BUTTON_LEFT) fingerDown(toPoints(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (pinchOwns(e.motion.which)) break;
            if (finger && (e.motion.state & SDL_BUTTON_LMASK)) moveFinger(toPoints(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (pinchOwns(e.button.which)) break;
            if (e.button.button == SDL_BUTTON_LEFT) fingerUp(toPoints(e.button.x, e.button.y));
            break;
        case SDL_MOUSEWHEEL: wheel(e.wheel); break;
        case SDL_TEXTINPUT:
            handedOn = true;
            Keyboard::shared().typeText(e.text.text);
            break;
        case SDL_TEXTEDITING:
            handedOn = true;
            compose(e.edit.text, e.edit.start);
            break;
        case SDL_TEXTEDITING_EXT:
            handedOn = true;
            compose(e.editExt.text ? e.editExt.text : "", e.editExt.start);
            SDL_free(e.editExt.text);
            break;
        case SDL_KEYDOWN:
            noteCtrl(e.key);
            key(e.key.keysym);
            break;
        case SDL_KEYUP: noteCtrl(e.key); break;
        default: break;
        }
    }

    // An input method's composition for the input being edited; a long one may come in pieces,
    // each starting where the one before ended.
    void compose(const char* text, int start) {
        composition = start > 0 ? composition + text : std::string(text);
        if (TextInput* input = Keyboard::shared().activeInput()) input->setMarkedText(composition);
    }

    void fingerDown(Point point) {
        handedOn = true;
        finger.reset();
        dialogButton = -1;
        if (SystemDialog* dialog = AlertCenter::shared().top()) {
            dialogButton = dialogButtonAt(*dialog, Application::shared().screenBounds(), point);
            return;
        }
        Window* window = Application::shared().keyWindow();
        if (!window) return;
        auto down = std::make_unique<Finger>(Finger::down(*window, point));
        if (!down->hitView()) {
            down->cancel();
            return;
        }
        finger = std::move(down);
        fingerAt = point;
        SDL_CaptureMouse(SDL_TRUE);
    }

    // A move to where the finger is already would tell the gestures it stopped.
    void moveFinger(Point point) {
        if (point == fingerAt) return;
        handedOn = true;
        fingerAt = point;
        finger->moveTo(point);
    }

    void fingerUp(Point point) {
        handedOn = true;
        SDL_CaptureMouse(SDL_FALSE);
        if (finger) {
            moveFinger(point);
            auto lifted = std::move(finger);
            lifted->up();
            return;
        }
        const std::int64_t pressed = std::exchange(dialogButton, -1);
        if (pressed < 0) return;
        if (SystemDialog* dialog = AlertCenter::shared().top();
            dialog && dialogButtonAt(*dialog, Application::shared().screenBounds(), point) == pressed)
            dialog->tapButtonAtIndex(pressed);
    }

    // The wheel scrolls the list under the pointer, or turns the picker wheel under it.
    void wheel(const SDL_MouseWheelEvent& e) {
        Window* window = Application::shared().keyWindow();
        if (!window || AlertCenter::shared().top() || finger) return;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        // With Ctrl, the picture viewers' pinch.
        const bool moved = ctrlHeld ? mouseWheel.pinch(*window, toPoints(x, y), e.preciseY)
                                    : mouseWheel.scroll(*window, toPoints(x, y), e.preciseX, e.preciseY);
        if (moved) handedOn = true;
    }

    // Fingers on a touch screen: SDL makes the mouse of the first; a second begins a pinch about
    // the point between them, which cancels the first's touch and owns the touch until every
    // finger has lifted.
    void touch(const SDL_TouchFingerEvent& t) {
        Window* window = Application::shared().keyWindow();
        if (!window) return;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(this->window, &ww, &wh);
        const Point point = toPoints(static_cast<int>(std::lround(t.x * ww)), static_cast<int>(std::lround(t.y * wh)));
        const auto id = static_cast<std::int64_t>(t.fingerId);
        bool pinching = false;
        if (t.type == SDL_FINGERDOWN) {
            if (AlertCenter::shared().top()) return;
            // (The first finger's touch ends before the pinch begins, which it would cancel.)
            if (touchPinch.hasFingerDown() && finger) {
                finger->cancel();
                finger.reset();
                SDL_CaptureMouse(SDL_FALSE);
            }
            pinching = touchPinch.down(*window, id, point);
        } else if (t.type == SDL_FINGERMOTION) {
            pinching = touchPinch.move(id, point);
        } else {
            pinching = touchPinch.up(id);
        }
        if (pinching) handedOn = true;
    }
    void noteCtrl(const SDL_KeyboardEvent& k) {
        if (k.keysym.sym == SDLK_LCTRL || k.keysym.sym == SDLK_RCTRL) ctrlHeld = k.type == SDL_KEYDOWN;
    }
    // The mouse SDL makes of a touch the pinch owns moves no finger.
    bool pinchOwns(Uint32 mouse) const { return mouse == SDL_TOUCH_MOUSEID && touchPinch.ownsTouch(); }

    void key(const SDL_Keysym& pressed) {
        auto& keyboard = Keyboard::shared();
        if (!keyboard.activeInput()) return;
        const bool shift = (pressed.mod & KMOD_SHIFT) != 0;
        if ((pressed.mod & KMOD_CTRL) != 0) {
            static constexpr std::pair<SDL_Keycode, EditKey> kCommands[] = {{SDLK_a, EditKey::SelectAll},
                                                                            {SDLK_c, EditKey::Copy},
                                                                            {SDLK_x, EditKey::Cut},
                                                                            {SDLK_v, EditKey::Paste}};
            for (const auto& [sym, command] : kCommands)
                if (pressed.sym == sym) {
                    handedOn = true;
                    keyboard.press(command);
                }
            return;
        }
        static constexpr std::pair<SDL_Keycode, EditKey> kKeys[] = {{SDLK_LEFT, EditKey::Left},
                                                                    {SDLK_RIGHT, EditKey::Right},
                                                                    {SDLK_HOME, EditKey::Home},
                                                                    {SDLK_END, EditKey::End},
                                                                    {SDLK_DELETE, EditKey::Delete}};
        for (const auto& [sym, command] : kKeys)
            if (pressed.sym == sym) {
                handedOn = true;
                keyboard.press(command, shift);
                return;
            }
        if (pressed.sym == SDLK_BACKSPACE) {
            handedOn = true;
            keyboard.deleteBackward();
        } else if (pressed.sym == SDLK_RETURN || pressed.sym == SDLK_KP_ENTER) {
            handedOn = true;
            keyboard.pressReturn();
        }
    }
};

foundation::Result<std::unique_ptr<DesktopWindow>> DesktopWindow::open(const Options& options,
                                                                       std::function<void()> onClose) {
    const auto failed = [](const std::string& why) -> foundation::Result<std::unique_ptr<DesktopWindow>> {
        return foundation::Error{kErrorDomain, kCannotOpen,
                                 why + (SDL_GetError()[0] ? std::string(": ") + SDL_GetError() : std::string())};
    };
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // A long composition comes whole, not cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return failed("cannot open the display");
    // SDL falls back to drivers that show nothing on a display (offscreen, dummy) when none answers:
    // no window a person could see, so no start.
    if (const auto why = displayMissing()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return foundation::Error{kErrorDomain, kCannotOpen, *why};
    }
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->onClose = std::move(onClose);
    // A physical keyboard types: nothing shows on the screen for it, unless the platform raises a
    // keyboard of its own (SDL gives no height for it: the phone's is assumed).
    Keyboard::shared().setOnScreen(SDL_HasScreenKeyboardSupport() ? Keyboard::OnScreen{} : Keyboard::kNoneOnScreen);

    const Size points = pointsOnScreen();
    double scale = options.scale > 0 ? options.scale : 2;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        scale = std::min({scale, usable.w / points.width, usable.h / points.height});
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) impl->frameSeconds = 1.0 / mode.refresh_rate;
    impl->landscape = points.width > points.height;
    // Where the person left the window last time, else centred; fitted with its frame once shown.
    window_frame::Box box = window_frame::centred(window_frame::usableArea(nullptr), {},
                                                  static_cast<int>(std::lround(points.width * scale)),
                                                  static_cast<int>(std::lround(points.height * scale)));
    if (const auto kept = window_frame::remembered(); kept && !impl->landscape)
        box = window_frame::fit(window_frame::usableArea(nullptr), {}, *kept);
    impl->window = SDL_CreateWindow(options.title.c_str(), box.x, box.y, box.w, box.h,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!impl->window) return failed("cannot open a window");
    // The window shows once it has its renderer: a renderer that needs another kind of window
    // makes it again, and a window shown before that would be a different one on the display.
    // An X display that renders nothing directly (an Xvfb) has no OpenGL but one that rasterizes on
    // the processor: SDL's software drawing serves it, without loading the OpenGL libraries.
    if (!rendersDirectly(impl->window)) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
    if (impl->renderer && rasterizesOnCpu(impl->renderer)) {
        // Where the window system gives no framebuffer of its own (Wayland), the OpenGL one stays.
        SDL_DestroyRenderer(impl->renderer);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
        if (!impl->renderer) {
            SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
            impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
        }
    }
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) return failed("cannot draw into the window");
    {
        SDL_RendererInfo info{};
        impl->keepsPixels =
            SDL_GetRendererInfo(impl->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    SDL_ShowWindow(impl->window);
    if (const auto frame = window_frame::borders(impl->window, 0.5);
        frame.top || frame.left || frame.bottom || frame.right)
        // The window manager's frame, known once it took the window, goes within the screen too.
        window_frame::place(impl->window, window_frame::fit(window_frame::usableArea(impl->window), frame, box), frame);
    SDL_StopTextInput();

    auto& loop = foundation::RunLoop::main();
    Impl* self = impl.get();
    // Events come on the display's connection where there is one to watch (X11, Wayland);
    // elsewhere they are looked for often.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    int connection = -1;
    if (SDL_GetWindowWMInfo(impl->window, &info)) {
        displayLost() = options.onDisplayLost;
        if (info.subsystem == SDL_SYSWM_X11) {
            XSetIOErrorHandler(&connectionBroke);
            connection = XConnectionNumber(info.info.x11.display);
            held_input::hold(impl->window);
        } else if (info.subsystem == SDL_SYSWM_WAYLAND) {
            connection = waylandConnection(info.info.wl.display);
        }
    }
    if (connection >= 0) {
        impl->watch = loop.watch(connection, foundation::RunLoop::kReadable, [self](unsigned ready) {
            // A hang-up is reported as both readiness and writability.
            if (ready & foundation::RunLoop::kWritable) connectionBroke(nullptr);
            self->ownTurn = true;
            self->serveEvents();
        });
    } else {
        struct Poll {
            static void next(Impl* self) {
                self->pollTimer = foundation::RunLoop::main().scheduleIoTimer(kEventPollSeconds, [self] {
                    self->ownTurn = true;
                    self->serveEvents();
                    next(self);
                });
            }
        };
        Poll::next(self);
    }
    installDesktopClipboard();
    textedit::setCaretFollowsPointer(true);
    // A frame's turn only shows a new video picture (its frame observers change no view).
    VideoView::setPictureObserver([self](VideoView&) { self->videoTurn = true; });
    impl->observer = loop.addTurnObserver([self] {
        // A turn's calls may have read events off the connection, which then shows nothing to read.
        self->serveLater();
        const bool own = std::exchange(self->ownTurn, false);
        const bool video = std::exchange(self->videoTurn, false);
        const bool handed = std::exchange(self->handedOn, false);
        if (own && !handed) return;
        if (own || !video) {
            const auto area = own ? std::nullopt : ConfinedChange::turnArea();
            // A turn confined to views out of the key window changes nothing on show.
            if (area && area->empty() && !video) return;
            self->noteChange(area);
            self->paintAgain = true;
        }
        self->markChanged(!own && video);
    });
    impl->serveEvents();
    impl->markChanged(false);
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(impl)));
}

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DesktopWindow::~DesktopWindow() = default;

std::uint64_t DesktopWindow::framesShown() const { return impl_->framesShown; }

}  // namespace ui
