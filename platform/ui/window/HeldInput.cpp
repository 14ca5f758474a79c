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

// A move to where `button` happened, held before it: SDL gives a button the place of the last move
// it read, which under a backlog may be a move that reached it ahead of the held buttons (SDL
// drops a move to where the pointer already is).
XEvent moveTo(const XButtonEvent& button) {
    XEvent move{};
    XMotionEvent& m = move.xmotion;
    m.type = MotionNotify;
    m.serial = button.serial;
    m.send_event = button.send_event;
    m.display = button.display;
    m.window = button.window;
    m.root = button.root;
    m.subwindow = button.subwindow;
    m.time = button.time;
    m.x = button.x;
    m.y = button.y;
    m.x_root = button.x_root;
    m.y_root = button.y_root;
    m.state = button.state;
    m.is_hint = NotifyNormal;
    m.same_screen = button.same_screen;
    return move;
}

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
    if (event->type == ButtonPress || event->type == ButtonRelease) h.events.push_back(moveTo(event->xbutton));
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
        // A button's press goes with its release (SDL takes a wheel's notch as the pair), and the
        // move to a button's place with the button.
        while (n > 0 && n < h.events.size()) {
            const int before = h.events[n - 1].type, after = h.events[n].type;
            if (((before == ButtonPress || before == MotionNotify) &&
                 (after == ButtonPress || after == ButtonRelease)) ||
                (before == ButtonPress && after == MotionNotify))
                ++n;
            else
                break;
        }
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
