/*
 * Scopes share one static state. A constructor saves the current view and puts its own in place;
 * the destructor restores the saved one and adds the view's rectangles to the list of the running
 * turn. turnArea gives that list out once no scope is open. Scopes must close in the reverse order
 * of opening, as stack objects do, or the wrong view becomes current.
 */
#include "platform/ui/ConfinedChange.h"

#include <cstdint>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

struct TurnState {
    std::weak_ptr<View> current;
    int open = 0;
    std::uint64_t turn = 0;  // the turn whose scopes are listed
    bool listed = false;
    std::vector<Rect> rects;
};

TurnState& state() {
    static TurnState s;
    return s;
}

// The view's rectangle in the key window; none when the key window does not hold it.
std::optional<Rect> inKeyWindow(const View& view) {
    Window* key = Application::shared().keyWindow();
    if (!key || view.window() != key) return std::nullopt;
    return view.convertRectTo({0, 0, view.width(), view.height()}, key);
}

}  // namespace

ConfinedChange::ConfinedChange(const std::shared_ptr<View>& view) : view_(view) {
    TurnState& s = state();
    outer_ = s.current;
    s.current = view;
    ++s.open;
    if (view) before_ = inKeyWindow(*view);
}

// view_ and before_ stay empty, so the destructor adds no rectangle, yet current() still names the
// view.
ConfinedChange::ConfinedChange(const std::shared_ptr<View>& view, MotionsOnly) {
    TurnState& s = state();
    outer_ = s.current;
    s.current = view;
    ++s.open;
}

ConfinedChange::~ConfinedChange() {
    TurnState& s = state();
    s.current = outer_;
    --s.open;
    const std::uint64_t turn = foundation::RunLoop::main().turnCount();
    // The first scope to close in a turn drops the rectangles of an earlier turn; later ones
    // append.
    if (!s.listed || s.turn != turn) {
        s.rects.clear();
        s.turn = turn;
        s.listed = true;
    }
    if (before_) s.rects.push_back(*before_);
    if (const auto view = view_.lock())
        if (const auto after = inKeyWindow(*view)) s.rects.push_back(*after);
}

std::weak_ptr<View> ConfinedChange::current() { return state().current; }

std::optional<std::vector<Rect>> ConfinedChange::turnArea() {
    const TurnState& s = state();
    if (!s.listed || s.open > 0 || s.turn != foundation::RunLoop::main().turnCount()) return std::nullopt;
    return s.rects;
}

}  // namespace ui
