#pragma once
// The console's "check": the promises every screen keeps, looked at on what shows now, one line
// "error: check KIND: …" for each that is broken and nothing when all hold; and "echo", a mark in
// the output for a program that drives the console line by line (tools/explore.cpp).
#include <string>
#include <vector>

#include "app/AppConsole.h"

namespace console_check {

const std::vector<ConsoleCommand>& commands();

// Starts noting the touches that begin while a screen moves in or out (a push, a pop, a
// presentation or a dismissal running), which the next check reports. The console calls it
// before its first command.
void watchTouches();
// The pictures of the buttons screens show in place of the navigation bar's back button.
const std::vector<std::string>& ownBackImages();
// Notes a command the console runs: the next check allows a stack the changes a user's step makes.
void noteCommand(const std::string& name);

}  // namespace console_check
