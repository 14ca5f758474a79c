#pragma once

#include "platform/ui/Application.h"

namespace comments_layout {

// The width the comment rows and the reply bar lay themselves out against.
inline double screenWidth() { return ui::Application::shared().applicationFrame().width; }

}  // namespace comments_layout
