/*
 * Keeps one shared keyboard state in line with the first responder and turns key presses into
 * calls on the active text input. Inputs call update, which compares the wanted state with the
 * current one, posts the will and did notifications on a change, then runs the tasks queued by
 * afterMove. Batch holds updates back until a group of responder changes is complete.
 */
#include "platform/ui/Keyboard.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/foundation/Expand.h"
#include "platform/foundation/ProcessState.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextSelection.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

foundation::Json rectJson(const Rect& r) { return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}}; }

// A notification without user info or without the key gives a zero rectangle, and a missing field
// reads as 0.
Rect rectFrom(const foundation::Notification& n, const char* key) {
    if (!n.userInfo || !n.userInfo->contains(key)) return {};
    const auto& j = (*n.userInfo)[key];
    return {j.value("x", 0.0), j.value("y", 0.0), j.value("width", 0.0), j.value("height", 0.0)};
}

}  // namespace

Keyboard& Keyboard::shared() {
    static Keyboard k;
    static const foundation::StateReset reset(
        "ui::Keyboard", [] { k.reset(); }, foundation::ProcessState::Stage::Objects);
    return k;
}

double Keyboard::heightOnScreen() const {
    const double h =
        isLandscape(Application::shared().interfaceOrientation()) ? onScreen_.landscapeHeight : onScreen_.height;
    return std::max(0.0, h);
}

// With screen bounds of 320 by 480 and a height of 216, up gives y = 480 - 216 = 264 and down
// gives y = 480; the size is the same in both.
Rect Keyboard::frameFor(bool up) const {
    const Rect screen = Application::shared().screenBounds();
    const double h = heightOnScreen();
    return {0, up ? screen.height - h : screen.height, screen.width, h};
}

Rect Keyboard::frame() const { return frameFor(visible_); }

TextInput* Keyboard::activeInput() const { return dynamic_cast<TextInput*>(Responder::firstResponder()); }

Keyboard::Batch::Batch() { ++shared().batch_; }

Keyboard::Batch::~Batch() {
    Keyboard& k = shared();
    // Only the outermost batch updates. When one input resigns and another takes over inside it,
    // the state compares equal at the end and nothing is posted.
    if (--k.batch_ == 0) k.update();
}

void Keyboard::update() {
    if (batch_ > 0) return;
    const bool up = activeInput() != nullptr;
    if (up == visible_) return;
    const Rect begin = frameFor(visible_);
    const Rect end = frameFor(up);
    // Set before posting, so observers that read frame() get the new position and a nested update
    // compares against the new state.
    visible_ = up;
    foundation::Json info = {{kKeyboardFrameBeginUserInfoKey, rectJson(begin)},
                             {kKeyboardFrameEndUserInfoKey, rectJson(end)},
                             {kKeyboardAnimationDurationUserInfoKey, kAnimationDuration},
                             {kKeyboardAnimationCurveUserInfoKey, kAnimationCurve}};
    auto& center = foundation::NotificationCenter::defaultCenter();
    // A count rather than a flag, because an observer may change the first responder and re-enter
    // update. The inner call then stops at the check below and leaves the queued tasks to the
    // outermost one.
    ++moving_;
    center.post(up ? kKeyboardWillShowNotification : kKeyboardWillHideNotification, nullptr, info);
    center.post(up ? kKeyboardDidShowNotification : kKeyboardDidHideNotification, nullptr, info);
    if (--moving_ > 0) return;
    // The queue is taken out before it runs, so a task that starts another move can queue new
    // tasks without disturbing this loop.
    const auto tasks = std::move(afterMove_);
    afterMove_.clear();
    for (const auto& task : tasks) task();
}

void Keyboard::afterMove(std::function<void()> task) {
    if (!task) return;
    if (moving_ > 0)
        afterMove_.push_back(std::move(task));
    else
        task();
}

bool Keyboard::typeText(std::string_view text) {
    if (!activeInput()) return false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        text::decodeUtf8(text, pos);
        // Looked up again for each character, since a key press can move or end the first
        // responder. A false here may follow characters that were already delivered.
        TextInput* input = activeInput();
        if (!input) return false;
        // The bytes of one character travel together: "é" in UTF-8 is two bytes but one key press.
        const std::string ch(text.substr(start, pos - start));
        if (ch == "\n")
            input->returnKeyPressed();
        else
            input->insertText(ch);
    }
    return true;
}

bool Keyboard::pressReturn() {
    TextInput* input = activeInput();
    if (!input) return false;
    input->returnKeyPressed();
    return true;
}

bool Keyboard::deleteBackward() {
    TextInput* input = activeInput();
    if (!input) return false;
    input->deleteBackward();
    return true;
}

bool Keyboard::press(EditKey key, bool shift) {
    TextInput* input = activeInput();
    if (!input) return false;
    textedit::press(*input, key, shift);
    return true;
}

Rect Keyboard::beginFrame(const foundation::Notification& n) { return rectFrom(n, kKeyboardFrameBeginUserInfoKey); }

Rect Keyboard::endFrame(const foundation::Notification& n) { return rectFrom(n, kKeyboardFrameEndUserInfoKey); }

double Keyboard::animationDuration(const foundation::Notification& n) {
    if (!n.userInfo || !n.userInfo->contains(kKeyboardAnimationDurationUserInfoKey)) return 0;
    return (*n.userInfo)[kKeyboardAnimationDurationUserInfoKey].get<double>();
}

void Keyboard::reset() {
    visible_ = false;
    onScreen_ = {};
    batch_ = 0;
    moving_ = 0;
    afterMove_.clear();
}

bool endEditing(View& view, bool force) {
    auto* v = dynamic_cast<View*>(Responder::firstResponder());
    // A first responder outside the view, or none at all, already meets the request.
    if (!v || !v->isDescendantOf(view)) return true;
    Keyboard& k = Keyboard::shared();
    const bool before = k.forcing_;
    // The flag lasts only for the resignation, and the earlier value is put back so that a nested
    // call does not end an outer forced one.
    k.forcing_ = force;
    const bool done = v->resignFirstResponder();
    k.forcing_ = before;
    return done;
}

}  // namespace ui
