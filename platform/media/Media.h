#pragma once
// Process-wide state of the media layer.
namespace media {

// Back to the start state: audio session, system volume (tests).
void resetAll();

}  // namespace media
