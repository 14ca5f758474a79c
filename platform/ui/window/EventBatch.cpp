/*
 * Drains SDL's event queue into a vector, then compacts that vector in place so that runs of
 * pointer moves and wheel turns cost one step each. Pumping happens once, before draining, so
 * input that reaches the display's connection meanwhile stays for a later call. A last check tells
 * whether input is still queued in SDL or already read into Xlib's queue.
 */
#include "platform/ui/window/EventBatch.h"

#include <cstddef>

#include <SDL_syswm.h>

namespace ui {

namespace {
constexpr int kChunk = 256;
}  // namespace

std::vector<SDL_Event> takeWaitingEvents() {
    SDL_PumpEvents();
    std::vector<SDL_Event> events;
    SDL_Event chunk[kChunk];
    for (;;) {
        // Takes from the queue without pumping it again, so the loop ends: 600 waiting events come
        // as 256, 256 and 88, and the short chunk stops it.
        const int n = SDL_PeepEvents(chunk, kChunk, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (n <= 0) break;
        events.insert(events.end(), chunk, chunk + n);
        if (n < kChunk) break;
    }
    return events;
}

void mergeMotion(std::vector<SDL_Event>& events) {
    // Events are written back at `kept`, which never passes `i`, so no unread event is
    // overwritten. `move` and `wheel` are places in the compacted part.
    std::size_t kept = 0;
    // Since the last event that is neither: where the run's move and wheel turn stand.
    std::ptrdiff_t move = -1, wheel = -1;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const SDL_Event& e = events[i];
        if (e.type == SDL_MOUSEMOTION) {
            // A move merges only while the same buttons are held. Relative steps are summed before
            // the newer event replaces the older: xrel 3 then 4 leaves 7 at the last position.
            if (move >= 0 && events[static_cast<std::size_t>(move)].motion.state == e.motion.state) {
                SDL_MouseMotionEvent& into = events[static_cast<std::size_t>(move)].motion;
                const int xrel = into.xrel + e.motion.xrel, yrel = into.yrel + e.motion.yrel;
                into = e.motion;
                into.xrel = xrel;
                into.yrel = yrel;
                continue;
            }
            move = static_cast<std::ptrdiff_t>(kept);
        } else if (e.type == SDL_MOUSEWHEEL) {
            if (wheel >= 0 && events[static_cast<std::size_t>(wheel)].wheel.direction == e.wheel.direction) {
                SDL_MouseWheelEvent& into = events[static_cast<std::size_t>(wheel)].wheel;
                into.x += e.wheel.x;
                into.y += e.wheel.y;
                into.preciseX += e.wheel.preciseX;
                into.preciseY += e.wheel.preciseY;
                continue;
            }
            wheel = static_cast<std::ptrdiff_t>(kept);
        } else {
            // Any other event ends both runs, so no move or wheel turn is carried across a click
            // or key.
            move = wheel = -1;
        }
        events[kept++] = e;
    }
    events.resize(kept);
}

bool eventsWaiting(SDL_Window* window) {
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Off X11 only SDL's own queue can be asked.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // Read already, without a look at the connection.
    return XEventsQueued(info.info.x11.display, QueuedAlready) > 0;
}

}  // namespace ui
