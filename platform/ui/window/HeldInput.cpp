#include "platform/ui/window/HeldInput.h"

#include <array>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

#include <SDL.h>
#include <SDL_syswm.h>
// (After Xlib's own headers, which SDL's window-system header brings in.)
#include <X11/Xlibint.h>

namespace ui::held_input {

namespace {

// The X input events held: key and button presses and releases, pointer moves.
constexpr std::array<int, 5> kHeldTypes = {KeyPress, KeyRelease, ButtonPress, ButtonRelease, MotionNotify};

using Convert = Bool (*)(Display*, XEvent*, xEvent*);

struct Held {
    std::mutex lock;
    Display* display = nullptr;
    std::array<Convert, 128> converts{};
    std::deque<XEvent> events;
};

Held& held_() {
    static Held h;
    return h;
}

// Called by Xlib for each held type's event as it is read off the connection; the event is kept
// here and not queued.
Bool holdOne(Display* display, XEvent* event, xEvent* wire) {
    Held& h = held_();
    const Convert convert = h.converts[static_cast<std::size_t>(wire->u.u.type & 0x7F)];
    if (!convert || !convert(display, event, wire)) return False;
    std::lock_guard guard(h.lock);
    if (display != h.display) return True;
    if (event->type == MotionNotify && !h.events.empty()) {
        XEvent& last = h.events.back();
        if (last.type == MotionNotify && last.xmotion.window == event->xmotion.window &&
            last.xmotion.state == event->xmotion.state && last.xmotion.same_screen == event->xmotion.same_screen) {
            last = *event;
            return False;
        }
    }
    h.events.push_back(*event);
    return False;
}

}  // namespace

bool hold(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    Held& h = held_();
    {
        std::lock_guard guard(h.lock);
        if (h.display) return h.display == display;
        h.display = display;
    }
    for (const int type : kHeldTypes)
        h.converts[static_cast<std::size_t>(type)] = XESetWireToEvent(display, type, &holdOne);
    return true;
}

void stop() {
    Held& h = held_();
    Display* display = nullptr;
    {
        std::lock_guard guard(h.lock);
        display = std::exchange(h.display, nullptr);
        h.events.clear();
    }
    if (!display) return;
    for (const int type : kHeldTypes) {
        Convert& convert = h.converts[static_cast<std::size_t>(type)];
        if (convert) XESetWireToEvent(display, type, convert);
        convert = nullptr;
    }
}

void handOn(std::size_t count) {
    Held& h = held_();
    std::deque<XEvent> batch;
    Display* display = nullptr;
    {
        std::lock_guard guard(h.lock);
        display = h.display;
        std::size_t n = count < h.events.size() ? count : h.events.size();
        // A button's press goes with its release (SDL takes a wheel's notch as the pair).
        if (n > 0 && n < h.events.size() && h.events[n - 1].type == ButtonPress && h.events[n].type == ButtonRelease)
            ++n;
        batch.assign(h.events.begin(), h.events.begin() + static_cast<std::ptrdiff_t>(n));
        h.events.erase(h.events.begin(), h.events.begin() + static_cast<std::ptrdiff_t>(n));
    }
    if (!display) return;
    // Each is put at the queue's head: the last first.
    for (auto it = batch.rbegin(); it != batch.rend(); ++it) XPutBackEvent(display, &*it);
}

std::size_t held() {
    Held& h = held_();
    std::lock_guard guard(h.lock);
    return h.events.size();
}

}  // namespace ui::held_input
