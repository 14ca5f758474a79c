// The window's input merged a batch at a time: pointer moves and wheel turns between two other
// events become one step each; clicks, keys and the rest keep their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/window/EventBatch.h"

namespace event_batch_test {

SDL_Event move(int x, int y, Uint32 buttons = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = 1;
    e.motion.yrel = 2;
    e.motion.state = buttons;
    return e;
}
SDL_Event wheel(float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}
SDL_Event button(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    return e;
}
SDL_Event keyDown() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    return e;
}

// A batch written as a line: m (x, y, rel) for a move, w N for a wheel, D U for the button, K a key.
std::string shown(const std::vector<SDL_Event>& events) {
    std::string out;
    for (const SDL_Event& e : events) {
        if (!out.empty()) out += ' ';
        switch (e.type) {
        case SDL_MOUSEMOTION:
            out += "m(" + std::to_string(e.motion.x) + "," + std::to_string(e.motion.y) + " " +
                   std::to_string(e.motion.xrel) + "," + std::to_string(e.motion.yrel) +
                   (e.motion.state ? " held" : "") + ")";
            break;
        case SDL_MOUSEWHEEL: out += "w" + std::to_string(static_cast<int>(e.wheel.preciseY)); break;
        case SDL_MOUSEBUTTONDOWN: out += "D"; break;
        case SDL_MOUSEBUTTONUP: out += "U"; break;
        case SDL_KEYDOWN: out += "K"; break;
        default: out += "?"; break;
        }
    }
    return out;
}

TEST(EventBatchTest, MovesAndWheelTurnsBetweenOtherEventsMergeAndTheRestKeepsItsOrder) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::string merged;
    };
    const std::vector<Case> cases = {
        {"moves: the last place, the moves summed", {move(1, 1), move(2, 2), move(3, 5)}, "m(3,5 3,6)"},
        {"wheel turns summed", {wheel(1), wheel(1), wheel(-3)}, "w-1"},
        {"moves and turns interleaved", {move(1, 1), wheel(1), move(4, 4), wheel(2)}, "m(4,4 2,4) w3"},
        {"a click keeps the moves on each side apart",
         {move(1, 1), move(2, 2), button(true), move(3, 3), move(4, 4), button(false), move(5, 5)},
         "m(2,2 2,4) D m(4,4 2,4 held) U m(5,5 1,2)"},
        {"keys keep their order and split the wheel",
         {wheel(1), keyDown(), keyDown(), wheel(1), wheel(1)},
         "w1 K K w2"},
        {"a move with the button held is not a move without",
         {move(1, 1), move(2, 2, SDL_BUTTON_LMASK)},
         "m(1,1 1,2) m(2,2 1,2 held)"},
        {"nothing", {}, ""},
    };
    for (Case c : cases) {
        // Moves after a press hold the button.
        bool held = false;
        for (SDL_Event& e : c.events) {
            if (e.type == SDL_MOUSEBUTTONDOWN) held = true;
            if (e.type == SDL_MOUSEBUTTONUP) held = false;
            if (e.type == SDL_MOUSEMOTION && held) e.motion.state = SDL_BUTTON_LMASK;
        }
        ui::mergeMotion(c.events);
        EXPECT_EQ(shown(c.events), c.merged) << c.what;
    }
}

}  // namespace event_batch_test
