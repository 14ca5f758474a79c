#pragma once
// What the device keeps across a start of the application: "stored" prints it (the signed-in user,
// the download queue and the downloaded videos, the study history kept signed out, the search
// history, the settings), so that a program that quits the application and starts it again on
// the same home can compare the two; and the download folder held to the downloaded videos, for
// the console's check.
#include <string>
#include <vector>

#include "app/AppConsole.h"

namespace console_stored {

const std::vector<ConsoleCommand>& commands();

// What the download folder and the downloaded videos disagree on: a downloaded video without its
// file or with a file of another size than it recorded, and a video's file that no downloaded or
// queued video owns. None when they agree.
std::vector<std::string> diskFaults();

}  // namespace console_stored
