#pragma once
// Input read off an X display's connection, held by the window rather than left in the window
// system's own queue: SDL looks through that whole queue for some events it reads (a key's
// release, a button's press), and reads the connection dry as it does, so a flood left there
// would cost it time that grows with the square of the flood. SDL is handed the held input a
// batch at a time; a run of pointer moves is held as its last, and each button after a move to
// its own place (SDL places a button where the last move it read left the pointer).
#include <cstddef>

struct SDL_Window;

namespace ui::held_input {

// Holds the input of `window`'s display from now on; false (and nothing held) when the window is
// not on an X display.
bool hold(SDL_Window* window);
// Input goes to the window system's queue again; what is held is dropped.
void stop();

// Puts up to `count` held events, in order, before whatever SDL reads next; never cuts a button's
// press from its release.
void handOn(std::size_t count);
// How many events are held.
std::size_t held();

}  // namespace ui::held_input
