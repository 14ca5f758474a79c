#include "platform/services/PhotoAlbum.h"

#include <memory>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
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
}  // namespace

PhotoAlbum& PhotoAlbum::shared() {
    auto& s = photoAlbumSlot();
    if (!s) s = std::make_unique<PhotoAlbum>();
    return *s;
}

void PhotoAlbum::reset() { photoAlbumSlot().reset(); }

void PhotoAlbum::saveImage(const ui::ImagePtr& image, Completion completion) {
    std::string bytes;
    if (image)
        bytes = image->format() == ui::Image::Format::Jpeg && !image->data().empty() ? image->data() : image->pngData();
    saveImage(bytes, std::move(completion));
}

void PhotoAlbum::saveImage(const std::string& imageData, Completion completion) {
    foundation::OptionalError error;
    std::filesystem::path file;
    std::string why;
    if (imageData.empty()) {
        error = foundation::Error{kErrorDomain, kNoImage, "no image to save"};
    } else if (auto picture = ui::Image::imageWithData(imageData); !picture.ok()) {
        error = foundation::Error{kErrorDomain, kNoImage, "not a picture: " + picture.error().message};
    } else if (failure_) {
        error = failure_;
    } else if (auto stored = ui::PhotoLibrary::store(imageData, &why)) {
        file = *stored;
    } else {
        error = foundation::Error{kErrorDomain, kWriteFailed, why};
    }
    keepRecent(saved_, {imageData, !error, file});
    foundation::log(
        "photo album: " + std::string(error ? "save failed: " + error->message : "saved " + file.filename().string()) +
        " (" + std::to_string(imageData.size()) + " bytes)");
    if (!completion) return;
    foundation::Status saved;
    if (error) saved = std::move(*error);
    foundation::RunLoop::main().post([completion = std::move(completion), saved] { completion(saved); });
}

}  // namespace services
