#include "platform/ui/window/WindowInput.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogLayout.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextSelection.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

bool WindowInput::handle(const SDL_Event& e) {
    handedOn = false;
    switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: touch(e.tfinger); break;
    case SDL_MOUSEBUTTONDOWN:
        if (pinchOwns(e.button.which)) break;
        if (e.button.button == SDL_BUTTON_LEFT) fingerDown(points(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (pinchOwns(e.motion.which)) break;
        if (finger && (e.motion.state & SDL_BUTTON_LMASK)) moveFinger(points(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (pinchOwns(e.button.which)) break;
        if (e.button.button == SDL_BUTTON_LEFT) fingerUp(points(e.button.x, e.button.y));
        break;
    case SDL_MOUSEWHEEL: wheel(e.wheel); break;
    case SDL_TEXTINPUT:
        handedOn = true;
        Keyboard::shared().typeText(e.text.text);
        break;
    case SDL_TEXTEDITING:
        handedOn = true;
        compose(e.edit.text, e.edit.start);
        break;
    case SDL_TEXTEDITING_EXT:
        handedOn = true;
        compose(e.editExt.text ? e.editExt.text : "", e.editExt.start);
        SDL_free(e.editExt.text);
        break;
    case SDL_KEYDOWN:
        noteCtrl(e.key);
        key(e.key.keysym);
        break;
    case SDL_KEYUP: noteCtrl(e.key); break;
    default: break;
    }
    return std::exchange(handedOn, false);
}

// Text input (and an input method's window) is on while the keyboard is up.
// The input method's own window is placed at the caret of the field or text view being edited.
void WindowInput::followKeyboard() {
    const bool up = followTextInput();
    TextInput* input = up ? Keyboard::shared().activeInput() : nullptr;
    Window* window = Application::shared().keyWindow();
    View* edited = nullptr;
    Rect caret;
    if (auto* field = dynamic_cast<TextField*>(input)) {
        edited = field;
        caret = field->caretRect();
    } else if (auto* view = dynamic_cast<TextView*>(input)) {
        edited = view;
        caret = view->caretRectForSelectionStart();
    }
    if (!edited || !window) return;
    const Point at = edited->convertPointTo({caret.x, caret.y}, window);
    const window_placement::Placement place = window_placement::of(sdlWindow, renderer);
    int w = 0, ww = 0, h = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_GetWindowSize(sdlWindow, &ww, &wh);
    const double units = w > 0 ? static_cast<double>(ww) / w : 1;
    SDL_Rect rect{static_cast<int>((place.rect.x + at.x * place.scale) * units),
                  static_cast<int>((place.rect.y + at.y * place.scale) * units),
                  static_cast<int>(std::max(1.0, caret.width * place.scale * units)),
                  static_cast<int>(std::max(1.0, caret.height * place.scale * units))};
    SDL_SetTextInputRect(&rect);
}

// SDL makes text of a key press only while text input is on when it reads the press: switched
// before events are read, so keys typed right after the keyboard came up are not lost.
bool WindowInput::followTextInput() {
    const bool up = Keyboard::shared().isVisible();
    if (up != textInput) {
        textInput = up;
        if (up)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    return up;
}

// An input method's composition for the input being edited; a long one may come in pieces,
// each starting where the one before ended.
void WindowInput::compose(const char* text, int start) {
    composition = start > 0 ? composition + text : std::string(text);
    if (TextInput* input = Keyboard::shared().activeInput()) input->setMarkedText(composition);
}

void WindowInput::fingerDown(Point point) {
    handedOn = true;
    finger.reset();
    dialogButton = -1;
    if (SystemDialog* dialog = AlertCenter::shared().top()) {
        dialogButton = dialogButtonAt(*dialog, Application::shared().screenBounds(), point);
        return;
    }
    Window* window = Application::shared().keyWindow();
    if (!window) return;
    auto down = std::make_unique<Finger>(Finger::down(*window, point));
    if (!down->hitView()) {
        down->cancel();
        return;
    }
    finger = std::move(down);
    fingerAt = point;
    SDL_CaptureMouse(SDL_TRUE);
}

// A move to where the finger is already would tell the gestures it stopped.
void WindowInput::moveFinger(Point point) {
    if (point == fingerAt) return;
    handedOn = true;
    fingerAt = point;
    finger->moveTo(point);
}

void WindowInput::fingerUp(Point point) {
    handedOn = true;
    SDL_CaptureMouse(SDL_FALSE);
    if (finger) {
        moveFinger(point);
        auto lifted = std::move(finger);
        lifted->up();
        return;
    }
    const std::int64_t pressed = std::exchange(dialogButton, -1);
    if (pressed < 0) return;
    if (SystemDialog* dialog = AlertCenter::shared().top();
        dialog && dialogButtonAt(*dialog, Application::shared().screenBounds(), point) == pressed)
        dialog->tapButtonAtIndex(pressed);
}

// The wheel scrolls the list under the pointer, or turns the picker wheel under it.
void WindowInput::wheel(const SDL_MouseWheelEvent& e) {
    Window* window = Application::shared().keyWindow();
    if (!window || AlertCenter::shared().top() || finger) return;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    // With Ctrl, the picture viewers' pinch.
    const bool moved = ctrlHeld ? mouseWheel.pinch(*window, points(x, y), e.preciseY)
                                : mouseWheel.scroll(*window, points(x, y), e.preciseX, e.preciseY);
    if (moved) handedOn = true;
}

// Fingers on a touch screen: SDL makes the mouse of the first; a second begins a pinch about
// the point between them, which cancels the first's touch and owns the touch until every
// finger has lifted.
void WindowInput::touch(const SDL_TouchFingerEvent& t) {
    Window* window = Application::shared().keyWindow();
    if (!window) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(sdlWindow, &ww, &wh);
    const Point point = points(static_cast<int>(std::lround(t.x * ww)), static_cast<int>(std::lround(t.y * wh)));
    const auto id = static_cast<std::int64_t>(t.fingerId);
    bool pinching = false;
    if (t.type == SDL_FINGERDOWN) {
        if (AlertCenter::shared().top()) return;
        // (The first finger's touch ends before the pinch begins, which it would cancel.)
        if (touchPinch.hasFingerDown() && finger) {
            finger->cancel();
            finger.reset();
            SDL_CaptureMouse(SDL_FALSE);
        }
        pinching = touchPinch.down(*window, id, point);
    } else if (t.type == SDL_FINGERMOTION) {
        pinching = touchPinch.move(id, point);
    } else {
        pinching = touchPinch.up(id);
    }
    if (pinching) handedOn = true;
}
void WindowInput::noteCtrl(const SDL_KeyboardEvent& k) {
    if (k.keysym.sym == SDLK_LCTRL || k.keysym.sym == SDLK_RCTRL) ctrlHeld = k.type == SDL_KEYDOWN;
}
// The mouse SDL makes of a touch the pinch owns moves no finger.
bool WindowInput::pinchOwns(Uint32 mouse) const { return mouse == SDL_TOUCH_MOUSEID && touchPinch.ownsTouch(); }

void WindowInput::key(const SDL_Keysym& pressed) {
    auto& keyboard = Keyboard::shared();
    if (!keyboard.activeInput()) return;
    const bool shift = (pressed.mod & KMOD_SHIFT) != 0;
    if ((pressed.mod & KMOD_CTRL) != 0) {
        static constexpr std::pair<SDL_Keycode, EditKey> kCommands[] = {
            {SDLK_a, EditKey::SelectAll}, {SDLK_c, EditKey::Copy}, {SDLK_x, EditKey::Cut}, {SDLK_v, EditKey::Paste}};
        for (const auto& [sym, command] : kCommands)
            if (pressed.sym == sym) {
                handedOn = true;
                keyboard.press(command);
            }
        return;
    }
    static constexpr std::pair<SDL_Keycode, EditKey> kKeys[] = {{SDLK_LEFT, EditKey::Left},
                                                                {SDLK_RIGHT, EditKey::Right},
                                                                {SDLK_HOME, EditKey::Home},
                                                                {SDLK_END, EditKey::End},
                                                                {SDLK_DELETE, EditKey::Delete}};
    for (const auto& [sym, command] : kKeys)
        if (pressed.sym == sym) {
            handedOn = true;
            keyboard.press(command, shift);
            return;
        }
    if (pressed.sym == SDLK_BACKSPACE) {
        handedOn = true;
        keyboard.deleteBackward();
    } else if (pressed.sym == SDLK_RETURN || pressed.sym == SDLK_KP_ENTER) {
        handedOn = true;
        keyboard.pressReturn();
    }
}

}  // namespace ui
