#pragma once
// The console's roads to the screens that no screen of the app opens ("open NAME [ARGS]"): each
// builds its screen as its opener would and pushes it on the selected tab (or presents it); and
// the console's commands for what no finger does (a web page's side).
#include <vector>

#include "app/AppConsole.h"

namespace console_roads {

// `commands` with the commands of this file, the tour's and the device's switches: the roads, then
// the others, before "background".
std::vector<ConsoleCommand> withRoads(std::vector<ConsoleCommand> commands);

}  // namespace console_roads
