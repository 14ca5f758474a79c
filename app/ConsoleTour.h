#pragma once
// The console's tour commands: "tour FOLDER" starts a tour whose pictures go into FOLDER, and
// "visit CLASS" checks that a screen of that class is on show, writes its picture and its
// screen text there (NN-CLASS.png, NN-CLASS.txt) and reports text the layout left at zero size.
#include <vector>

#include "app/AppConsole.h"

namespace console_tour {

const std::vector<ConsoleCommand>& commands();

}  // namespace console_tour
