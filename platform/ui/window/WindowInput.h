#pragma once
// The window's input in the application's terms: the mouse's left button as a finger (or as the
// press of a system dialog's button), the wheel scrolling, turning pickers or (with Ctrl)
// pinching, a touch screen's fingers, keys and an input method's text for the input being edited,
// whose caret the input method's own window follows.
#include <cstdint>
#include <memory>
#include <string>

#include <SDL.h>

#include "platform/ui/Finger.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/MouseWheel.h"
#include "platform/ui/window/TouchPinch.h"
#include "platform/ui/window/WindowPlacement.h"

namespace ui {

class WindowInput {
public:
    WindowInput(SDL_Window* window, SDL_Renderer* renderer) : sdlWindow(window), renderer(renderer) {}
    ~WindowInput() { finger.reset(); }
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    // Handles an event of the pointer, touch or keyboard (others are ignored); answers whether it
    // was handed on to the application.
    bool handle(const SDL_Event& e);
    // The window lost the keyboard: keys held are released elsewhere.
    void focusLost() { ctrlHeld = false; }

    // Text input (and an input method's window) is on while the keyboard is up; answers whether it
    // is. SDL makes text of a key press only while text input is on when it reads the press.
    bool followTextInput();
    // The same, and the input method's own window placed at the caret of the input being edited.
    void followKeyboard();

private:
    Point points(int x, int y) const { return window_placement::toPoints(sdlWindow, renderer, x, y); }
    void compose(const char* text, int start);
    void fingerDown(Point point);
    void moveFinger(Point point);
    void fingerUp(Point point);
    void wheel(const SDL_MouseWheelEvent& e);
    void touch(const SDL_TouchFingerEvent& t);
    void noteCtrl(const SDL_KeyboardEvent& k);
    bool pinchOwns(Uint32 mouse) const;
    void key(const SDL_Keysym& pressed);

    SDL_Window* sdlWindow;
    SDL_Renderer* renderer;
    bool handedOn = false;
    // The mouse's finger while its button is down, or the dialog button it went down on.
    std::unique_ptr<Finger> finger;
    Point fingerAt;  // where it last moved
    std::int64_t dialogButton = -1;
    bool textInput = false;
    std::string composition;
    MouseWheel mouseWheel;
    TouchPinch touchPinch;
    // Whether Ctrl is held as the events read so far tell (SDL's own state is already that after
    // the last event it read).
    bool ctrlHeld = false;
};

}  // namespace ui
