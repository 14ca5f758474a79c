#pragma once
// The system photo album: saves an image's encoded bytes and reports the result through a
// completion on the main run loop (never during the call). A test can make saves fail.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"

namespace services {

struct SavedImage {
    std::string data;   // the bytes handed over
    bool saved = false;
    bool operator==(const SavedImage&) const = default;
};

class PhotoAlbum {
public:
    using Completion = std::function<void(const foundation::OptionalError& error)>;

    static constexpr const char* kErrorDomain = "PhotoAlbum";
    enum ErrorCode : int { kNoImage = 1, kRefused = 2 };

    // The process-wide instance; reset() replaces it with a fresh one (tests).
    static PhotoAlbum& shared();
    static void reset();

    // Empty data is refused (kNoImage); otherwise the configured failure, if any, is reported.
    void saveImage(const std::string& imageData, Completion completion);

    // Makes later saves fail with `error` (none: succeed again).
    void setFailure(std::optional<foundation::Error> error) { failure_ = std::move(error); }

    // Every save, in order, with its outcome.
    const std::vector<SavedImage>& savedImages() const { return saved_; }

private:
    std::optional<foundation::Error> failure_;
    std::vector<SavedImage> saved_;
};

}  // namespace services
