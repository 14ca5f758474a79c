#pragma once
// Frames of a media file as images. The frame chosen for a time is the last one at or before it
// when both tolerances are zero, else the first decodable frame within the tolerance window
// (none set: the last frame at or before the time, as with zero). Decoding runs on the calling
// thread. Only local files are read ("file://" addresses or absolute paths).
//
// A process-wide maker makes the generators (tests install scripted ones); a process reset
// restores the decoding one.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Result.h"
#include "platform/media/Time.h"
#include "platform/ui/Image.h"

namespace media {

class ImageGenerator {
public:
    static constexpr const char* kErrorDomain = "ImageGeneratorErrorDomain";
    using Maker = std::function<std::shared_ptr<ImageGenerator>(const std::string& url)>;

    // A generator of the installed maker for the file at `url`.
    static std::shared_ptr<ImageGenerator> assetImageGeneratorWithURL(const std::string& url);
    // Installs `maker` (empty: the decoding generator).
    static void setMaker(Maker maker);

    explicit ImageGenerator(std::string url);
    virtual ~ImageGenerator() = default;

    const std::string& url() const { return url_; }
    // Kept for the asset's rotation; the files read here carry none.
    bool appliesPreferredTrackTransform = false;
    std::optional<Time> requestedTimeToleranceBefore;
    std::optional<Time> requestedTimeToleranceAfter;

    // The frame for `requestedTime` as an image of its pixel size, with the frame's own time in
    // `actualTime` (when given); the error when the file cannot be read or has no such frame.
    virtual foundation::Result<ui::ImagePtr> copyCGImageAtTime(Time requestedTime, Time* actualTime);

private:
    std::string url_;
};

}  // namespace media
