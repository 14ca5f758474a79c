#pragma once
// The window's input taken a batch at a time: the events waiting when a turn looks, never more,
// so a flood cannot hold the loop from its timers and the console; within a batch the pointer's
// moves and the wheel's notches between two clicks or keys are merged into one step each, while
// clicks, keys and everything else keep their order.
#include <vector>

#include <SDL.h>

namespace ui {

// Reads what SDL has queued now (after one look at the display's connection).
std::vector<SDL_Event> takeWaitingEvents();

// Merges runs of pointer moves (the last move stands for them) and of wheel turns (summed)
// between two other events.
void mergeMotion(std::vector<SDL_Event>& events);

// Whether events wait that no readiness of the display's connection will announce: in SDL's
// queue, or read off the connection into the window system's own queue.
bool eventsWaiting(SDL_Window* window);

}  // namespace ui
