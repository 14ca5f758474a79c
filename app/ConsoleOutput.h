#pragma once
// The console's output on a descriptor (standard output), written whole whatever the descriptor
// is: a write cut short goes on with the rest, and a descriptor that takes nothing now (one left
// non-blocking, a terminal or pipe whose reader lags) is waited on until it takes more. An output
// that fails for good (its reader gone) drops what follows, never the console itself.
#include <ostream>

// The stream for standard output, made once for the process's life.
std::ostream& consoleOutput();
