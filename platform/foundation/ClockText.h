#pragma once
// The clock text of a duration or a playback position, as every screen shows lengths and positions.
#include <string>

namespace foundation {

// Whole seconds (the fraction dropped) as "mm:ss" under an hour and "h:mm:ss" from an hour on;
// the hours count on without wrapping (13 hours read "13:00:00"). Negative and non-finite values
// read as 0 ("00:00").
std::string clockText(double seconds);

}  // namespace foundation
