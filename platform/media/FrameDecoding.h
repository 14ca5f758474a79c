#pragma once
// One frame of a media as an image, decoded on the calling thread. Internal to platform/media:
// the image generator reads local files with it, the player layer its item at the position.
#include <string>

#include "platform/foundation/Result.h"
#include "platform/ui/Image.h"

struct AVFrame;

namespace media {

struct Libav;

struct FrameRequest {
    std::string location;            // as the media libraries open it ("file:/…", "http://…")
    const char* protocols = "file";  // the protocols it may use
    bool network = false;            // reads may time out
    double seconds = 0;              // the time wanted
    // Both zero: the last frame at or before the time; else the first frame from `before` ahead
    // of the time that lies within `after` past it.
    double before = 0;
    double after = 0;
};

// The frame, with its own time in `actualSeconds` (when given); the error (ImageGenerator's error
// domain) when the media cannot be read or has no such frame.
foundation::Result<ui::ImagePtr> decodeFrame(const FrameRequest& request, double* actualSeconds);

// A decoded frame as RGBA pixels at its own size; none when it cannot be converted.
ui::ImagePtr frameImage(const Libav& av, const AVFrame& frame);

}  // namespace media
