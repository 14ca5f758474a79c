#pragma once
// Something that takes touches; what it does not handle goes on to its next responder
// (a view's superview, or the view controller that owns a root view).
#include "platform/ui/Touch.h"

namespace ui {

class Responder {
public:
    virtual ~Responder();

    virtual Responder* nextResponder() const { return nullptr; }

    // --- First responder (the one object that takes the keyboard's typing) ---
    virtual bool canBecomeFirstResponder() const { return false; }
    // Takes the place of the current first responder, which is asked to resign first; false when
    // this responder cannot, or the current one refuses to go.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const { return firstResponder() == this; }
    static Responder* firstResponder();
    // Forgets the first responder without asking it (tests).
    static void clearFirstResponder();

    // Defaults pass the touches on to the next responder.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
};

}  // namespace ui
