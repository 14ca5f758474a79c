#pragma once
// Where an alert's or an action sheet's parts lie on the screen: what the renderer draws and
// where a finger on the window finds a dialog's buttons.
#include <cstdint>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class SystemDialog;

struct DialogLayout {
    Rect panel;                 // an alert's panel; an action sheet's group of buttons (empty without one)
    Rect title;                 // empty without a title
    Rect message;               // an alert's message; empty without one
    std::vector<Rect> buttons;  // by button index
};

// The layout of `dialog` shown over `screen` (the key window's bounds).
DialogLayout layoutDialog(const SystemDialog& dialog, const Rect& screen);
// The index of the button of `dialog` at `point` of the screen, or -1.
std::int64_t dialogButtonAt(const SystemDialog& dialog, const Rect& screen, Point point);

}  // namespace ui
