#pragma once
// The on-screen keyboard: up while a text input (a text field, a text view, a search bar's field)
// is the first responder, down otherwise. Its frame, in the coordinates of the screen in the
// interface orientation, is (0, H − h, W, h) while up and the same rectangle just below the
// screen while down, h being the height of what shows on the screen: the phone's keyboard (216,
// 162 in landscape) unless the platform says otherwise (setOnScreen: none, 0 high, where a
// physical keyboard types; another height where the platform reports its own keyboard's).
//
// Going up posts kKeyboardWillShowNotification then kKeyboardDidShowNotification; going down the
// two hide notifications; each carries the begin and end frames and the animation duration
// (0.25 s) and curve in its user info (read them with the helpers below). The frame changes at
// once; the duration is reported for observers that animate along. Moving the first responder
// from one input to another keeps the keyboard up and posts nothing. What waits for the end of a
// move (afterMove) runs once both notifications have been posted, after every observer.
//
// Typing (tests and the command driver): typeText sends each character as one key press to the
// first responder; "\n" is the return key.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Geometry.h"

namespace ui {

class TextInput;
class View;
enum class EditKey;

inline constexpr const char* kKeyboardWillShowNotification = "KeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "KeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "KeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "KeyboardDidHideNotification";
// User-info keys: frames as {"x", "y", "width", "height"}, the duration in seconds, the curve.
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "KeyboardFrameBegin";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "KeyboardFrameEnd";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "KeyboardAnimationDuration";
inline constexpr const char* kKeyboardAnimationCurveUserInfoKey = "KeyboardAnimationCurve";

class Keyboard {
public:
    static constexpr double kHeight = 216;
    static constexpr double kLandscapeHeight = 162;
    static constexpr double kAnimationDuration = 0.25;
    static constexpr int kAnimationCurve = 7;

    static Keyboard& shared();

    // What shows on the screen while the keyboard is up: its height in portrait and in landscape.
    struct OnScreen {
        double height = kHeight;
        double landscapeHeight = kLandscapeHeight;
    };
    static constexpr OnScreen kNoneOnScreen{0, 0};
    void setOnScreen(OnScreen onScreen) { onScreen_ = onScreen; }
    OnScreen onScreen() const { return onScreen_; }

    // Up: a text input takes typing (whether or not anything shows on the screen).
    bool isVisible() const { return visible_; }
    Rect frame() const;
    // The height of what shows on the screen while up, in the interface's orientation (0: nothing
    // shows, and nothing need make room for it).
    double heightOnScreen() const;

    // The text input that is the first responder, if any.
    TextInput* activeInput() const;

    // Brings the keyboard in line with the first responder (text inputs call this after a change
    // of first responder; nested changes report once, at the end of the outermost).
    void update();
    // True while the notifications of a move up or down are being posted.
    bool isMoving() const { return moving_ > 0; }
    // Runs `task` once the current move's notifications have all been posted (at once when the
    // keyboard is not moving).
    void afterMove(std::function<void()> task);

    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // --- Typing as the user does; false when no text input is the first responder ---
    bool typeText(std::string_view text);
    bool pressReturn();
    bool deleteBackward();
    // An editing key (an arrow, Home, End, Delete; select all, copy, cut, paste), with shift
    // extending the selection; false when no text input is the first responder.
    bool press(EditKey key, bool shift = false);

    // Readers of a keyboard notification's user info.
    static Rect beginFrame(const foundation::Notification& n);
    static Rect endFrame(const foundation::Notification& n);
    static double animationDuration(const foundation::Notification& n);

    // Down, with no notification, the phone's keyboard on the screen (tests).
    void reset();

    // True while endEditing forces a resignation (inputs then skip their delegate's say).
    bool isForcingEnd() const { return forcing_; }

private:
    friend bool endEditing(View& view, bool force);
    Keyboard() = default;
    Rect frameFor(bool up) const;

    bool visible_ = false;
    OnScreen onScreen_;
    int batch_ = 0;
    int moving_ = 0;
    std::vector<std::function<void()>> afterMove_;
    bool forcing_ = false;
};

// Makes the first responder resign when it is `view` or inside it. With `force` its delegate is
// not asked. Answers whether no first responder is left inside the view.
bool endEditing(View& view, bool force = false);

}  // namespace ui
