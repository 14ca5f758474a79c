/*
 * Passes touches along a chain of responders and tracks the one object that holds the keyboard
 * focus. The touch defaults share a pattern: ask nextResponder(), hold that object alive, repeat
 * the call on it; where the chain ends, the touch is dropped. The focus is a file-level raw
 * pointer that becoming, resigning, clearing and destruction keep in step.
 */
#include "platform/ui/Responder.h"

#include <memory>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace ui {

namespace {
Responder* gFirstResponder = nullptr;

// A shared responder (a view, a view controller) kept alive while it handles touches passed on to
// it: the handling may let go of its last owner (a pending step it withdraws, a screen it closes).
std::shared_ptr<const void> holdWhileHandling(Responder& responder) {
    // Locking yields null for an object that no shared_ptr owns; the touch is still passed on,
    // just without a hold.
    if (auto* view = dynamic_cast<View*>(&responder)) return view->weak_from_this().lock();
    if (auto* controller = dynamic_cast<ViewController*>(&responder)) return controller->weak_from_this().lock();
    return nullptr;
}
}  // namespace

Responder::~Responder() {
    // The pointer owns nothing, so it must be reset here or it would dangle.
    if (gFirstResponder == this) gFirstResponder = nullptr;
}

Responder* Responder::firstResponder() { return gFirstResponder; }

void Responder::clearFirstResponder() { gFirstResponder = nullptr; }

bool Responder::becomeFirstResponder() {
    if (gFirstResponder == this) return true;
    if (!canBecomeFirstResponder()) return false;
    // Asked only after canBecomeFirstResponder(), so a responder that cannot take the focus does
    // not cost the current one its place.
    if (gFirstResponder && !gFirstResponder->resignFirstResponder()) return false;
    gFirstResponder = this;
    return true;
}

bool Responder::resignFirstResponder() {
    if (gFirstResponder == this) gFirstResponder = nullptr;
    return true;
}

void Responder::touchesBegan(const TouchSet& touches, const Event& event) {
    if (auto* next = nextResponder()) {
        const auto hold = holdWhileHandling(*next);
        next->touchesBegan(touches, event);
    }
}
void Responder::touchesMoved(const TouchSet& touches, const Event& event) {
    if (auto* next = nextResponder()) {
        const auto hold = holdWhileHandling(*next);
        next->touchesMoved(touches, event);
    }
}
void Responder::touchesEnded(const TouchSet& touches, const Event& event) {
    if (auto* next = nextResponder()) {
        const auto hold = holdWhileHandling(*next);
        next->touchesEnded(touches, event);
    }
}
void Responder::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (auto* next = nextResponder()) {
        const auto hold = holdWhileHandling(*next);
        next->touchesCancelled(touches, event);
    }
}

}  // namespace ui
