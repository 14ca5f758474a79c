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
#include "platform/ui/window/Compositor.h"
#include "platform/ui/window/EventBatch.h"
#include "platform/ui/window/HeldInput.h"
#include "platform/ui/window/WindowInput.h"
#include "platform/ui/window/WindowPlacement.h"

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

// Why the video driver SDL took shows nothing on a display; empty when it does.
std::string displayMissing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy" && !name.empty()) return {};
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
    // The window's picture, and its input in the application's terms.
    std::unique_ptr<Compositor> compositor;
    std::unique_ptr<WindowInput> input;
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
    bool landscape = false;
    // The portrait window's size and place before it turned to landscape, to turn back to.
    std::optional<window_frame::Box> portraitBox;
    // The portrait window's size and place yet to be stored.
    std::optional<window_frame::Box> frameToKeep;
    foundation::RunLoop::TaskId keepTimer = 0;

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
        input.reset();
        held_input::stop();
        Keyboard::shared().setOnScreen({});
        VideoView::setPictureObserver(nullptr);
        Clipboard::setBackend({});
        textedit::setCaretFollowsPointer(false);
        compositor.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    // ---- the window's size and place ----

    // The window turns with the interface: its longer side follows the key window's.
    void followOrientation() {
        const Size points = window_placement::pointsOnScreen();
        const bool wide = points.width > points.height;
        if (wide == landscape) return;
        landscape = wide;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if ((w > h) != wide) turnFrame(wide);
        compositor->pictureLost();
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
            compositor->showsVideo() && std::chrono::duration<double>(now - lastVideoTurn).count() < kWaitForFrame;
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

    void paint() {
        lastPaint = Clock::now();
        followOrientation();
        input->followKeyboard();
        compositor->paint();
    }

    // ---- input ----

    // The events waiting now, pointer moves and wheel turns merged, handled for up to
    // kServeSeconds; what is left (and what came meanwhile) in a turn of its own once the loop
    // has run what else is due.
    void serveEvents() {
        if (serving) return;  // a loop run from within an event's handling
        serving = true;
        input->followTextInput();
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
                compositor->pictureLost();
                handedOn = true;
            }
            if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) keepFrame();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input->focusLost();
            break;
        default:
            if (input->handle(e)) handedOn = true;
            break;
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
    if (const std::string why = displayMissing(); !why.empty()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return foundation::Error{kErrorDomain, kCannotOpen, why};
    }
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->onClose = std::move(onClose);
    // A physical keyboard types: nothing shows on the screen for it, unless the platform raises a
    // keyboard of its own (SDL gives no height for it: the phone's is assumed).
    Keyboard::shared().setOnScreen(SDL_HasScreenKeyboardSupport() ? Keyboard::OnScreen{} : Keyboard::kNoneOnScreen);

    const Size points = window_placement::pointsOnScreen();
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
        const bool keepsPixels =
            SDL_GetRendererInfo(impl->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        impl->compositor = std::make_unique<Compositor>(impl->window, impl->renderer, keepsPixels);
        impl->input = std::make_unique<WindowInput>(impl->window, impl->renderer);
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
            self->compositor->noteChange(area);
            self->compositor->needsPaint();
        }
        self->markChanged(!own && video);
    });
    impl->serveEvents();
    impl->markChanged(false);
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(impl)));
}

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DesktopWindow::~DesktopWindow() = default;

std::uint64_t DesktopWindow::framesShown() const { return impl_->compositor->framesShown(); }

}  // namespace ui
