#pragma once
// The system photo album: stores a picture as a file of the app's album folder (ui::PhotoLibrary)
// and reports the result through a completion on the main run loop (never during the call). A
// test can make saves fail.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ErrorFwd.h"
#include "platform/foundation/Result.h"
#include "platform/ui/Image.h"

namespace services {

struct SavedImage {
    std::string data;  // the bytes handed over or encoded
    bool saved = false;
    std::filesystem::path file;  // where they were stored (saved only)
    bool operator==(const SavedImage&) const = default;
};

class PhotoAlbum {
public:
    using Completion = std::function<void(const foundation::Status& saved)>;

    static constexpr const char* kErrorDomain = "PhotoAlbum";
    enum ErrorCode : int { kNoImage = 1, kRefused = 2, kWriteFailed = 3 };

    // The process-wide instance; reset() replaces it with a fresh one (tests).
    static PhotoAlbum& shared();
    static void reset();

    // An image is stored as its own JPEG bytes when it came from a JPEG, else as PNG. None, or an
    // image without pixels, is refused (kNoImage).
    void saveImage(const ui::ImagePtr& image, Completion completion);
    // PNG or JPEG bytes, stored as they are. Empty bytes or bytes that are no readable picture are
    // refused (kNoImage); otherwise the configured failure, if any, is reported; a file that
    // cannot be written gives kWriteFailed.
    void saveImage(const std::string& imageData, Completion completion);

    // Makes later saves fail with `error` (none: succeed again).
    void setFailure(std::optional<foundation::Error> error);

    // Every save, in order, with its outcome.
    const std::vector<SavedImage>& savedImages() const { return saved_; }

private:
    foundation::HeldError failure_;
    std::vector<SavedImage> saved_;
};

}  // namespace services
