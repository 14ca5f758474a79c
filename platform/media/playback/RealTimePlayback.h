#pragma once
// The playback engine of a program with a window: each stream reads and decodes its media on a
// thread of its own, plays the sound through SDL's audio (converted to the device's format) and
// presents each frame when the sound's clock reaches its time; with no audio device, or media
// without sound, a frame's time is taken from the wall clock, silently. The clock starts where
// playback starts, whichever of picture and sound comes first there; a stream tells its player
// when it has played out, and how far its reading has reached. Online media is read through a
// ResumingInput, also at its start; when its tries run out the stream stops reading and reports
// the network's loss. The volume is the system volume's. Only this folder's sources see SDL.
#include <memory>

#include "platform/media/PlaybackEngine.h"

namespace media {

// A new engine; install it with PlaybackEngine::install. `waitScale` scales the waits before each
// try to connect a broken network read again (tests shorten them). Main thread only.
std::shared_ptr<PlaybackEngine> makeRealTimePlaybackEngine(double waitScale = 1.0);

}  // namespace media
