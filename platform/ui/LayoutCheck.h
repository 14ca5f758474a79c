#pragma once
// A check of a laid-out view tree for views the layout left in a useless place: a view showing
// text at zero width or height, and siblings stacked at (0,0) of which one is pinned elsewhere
// (pins that were never resolved). Hidden and transparent subtrees are not looked at, nor what a
// view without area holds (it takes no room, by design or by a fault reported above it). For tests
// and the tour: each fault is one line naming the view, its path from the root and its frame.
#include <string>
#include <vector>

namespace ui {

class View;

std::vector<std::string> layoutFaults(View& root);

}  // namespace ui
