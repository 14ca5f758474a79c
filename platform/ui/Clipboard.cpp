/*
 * Reads and writes clipboard text through an installed backend, or in a string held by the process
 * when there is none. All calls share one State, created on first use.
 */
#include "platform/ui/Clipboard.h"

#include <utility>

#include "platform/foundation/ProcessState.h"

namespace ui {

namespace {
struct State {
    std::optional<std::string> held;
    Clipboard::Backend backend;
};
State& state() {
    static State s;
    static const foundation::StateReset reset("ui::Clipboard", [] { s = {}; });
    return s;
}
}  // namespace

std::optional<std::string> Clipboard::text() {
    const State& s = state();
    return s.backend.get ? s.backend.get() : s.held;
}

void Clipboard::setText(const std::string& text) {
    State& s = state();
    if (s.backend.set)
        s.backend.set(text);
    else
        s.held = text;
}

void Clipboard::setBackend(Backend backend) {
    State& s = state();
    s.backend = std::move(backend);
    // Dropped on every switch, so old text doesn't reappear once the backend is removed.
    s.held.reset();
}

}  // namespace ui
