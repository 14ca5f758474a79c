/*
 * Checks a picture, stores it through ui::PhotoLibrary and records the attempt, whether it
 * succeeded or not. Both saveImage() overloads end in the one that takes bytes, so checks, record
 * and log are the same for each. The result is known before the call returns, but the completion
 * gets it later, from the main run loop.
 */
#include "platform/services/PhotoAlbum.h"

#include <memory>
#include <utility>

#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/RecordWindow.h"
#include "platform/ui/PhotoLibrary.h"

namespace services {
namespace {
std::unique_ptr<PhotoAlbum>& photoAlbumSlot() {
    static std::unique_ptr<PhotoAlbum> instance;
    static const foundation::StateReset reset("services::PhotoAlbum", [] { instance.reset(); });
    return instance;
}

// Where the picture was stored, or why not: no picture, the configured failure or a file that
// cannot be written.
foundation::Result<std::filesystem::path> store(const std::string& imageData, const foundation::HeldError& failure) {
    using foundation::Error;
    if (imageData.empty()) return Error{PhotoAlbum::kErrorDomain, PhotoAlbum::kNoImage, "no image to save"};
    // Decoded only to prove that the bytes are a picture; the original bytes are what is stored.
    // This comes before the configured failure, so bad data gives kNoImage even while a failure is
    // set.
    if (auto picture = ui::Image::imageWithData(imageData); !picture.ok())
        return Error{PhotoAlbum::kErrorDomain, PhotoAlbum::kNoImage, "not a picture: " + picture.error().message};
    if (failure) return failure.get();
    auto stored = ui::PhotoLibrary::store(imageData);
    if (!stored.ok()) return Error{PhotoAlbum::kErrorDomain, PhotoAlbum::kWriteFailed, stored.error().message};
    return stored;
}

}  // namespace

PhotoAlbum& PhotoAlbum::shared() {
    auto& s = photoAlbumSlot();
    if (!s) s = std::make_unique<PhotoAlbum>();
    return *s;
}

void PhotoAlbum::reset() { photoAlbumSlot().reset(); }

void PhotoAlbum::setFailure(std::optional<foundation::Error> error) {
    failure_ = error ? foundation::HeldError(std::move(*error)) : foundation::HeldError();
}

void PhotoAlbum::saveImage(const ui::ImagePtr& image, Completion completion) {
    std::string bytes;
    // A null image leaves the bytes empty, which store() refuses, so it is still recorded and its
    // completion still runs. JPEG bytes are passed on unchanged, which avoids a second lossy
    // encoding.
    if (image)
        bytes = image->format() == ui::Image::Format::Jpeg && !image->data().empty() ? image->data() : image->pngData();
    saveImage(bytes, std::move(completion));
}

void PhotoAlbum::saveImage(const std::string& imageData, Completion completion) {
    const foundation::Result<std::filesystem::path> stored = store(imageData, failure_);
    keepRecent(saved_, {imageData, stored.ok(), stored.ok() ? stored.value() : std::filesystem::path()});
    foundation::log(
        "photo album: " +
        (stored.ok() ? "saved " + stored.value().filename().string() : "save failed: " + stored.error().message) +
        " (" + std::to_string(imageData.size()) + " bytes)");
    if (!completion) return;
    foundation::Status saved;
    if (!stored.ok()) saved = stored.error();
    // The task holds the completion and a copy of the status, not this object, so a reset before
    // it runs does no harm.
    foundation::RunLoop::main().post([completion = std::move(completion), saved] { completion(saved); });
}

}  // namespace services
