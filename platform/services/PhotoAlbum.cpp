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

// The file the bytes were stored in, or why they were not: refused, the configured failure, or
// not written.
foundation::Result<std::filesystem::path> store(const std::string& imageData,
                                                const std::optional<foundation::Error>& failure) {
    std::string why;
    if (imageData.empty()) return foundation::Error{PhotoAlbum::kErrorDomain, PhotoAlbum::kNoImage, "no image to save"};
    if (!ui::Image::imageWithData(imageData, 1.0, &why))
        return foundation::Error{PhotoAlbum::kErrorDomain, PhotoAlbum::kNoImage, "not a picture: " + why};
    if (failure) return *failure;
    if (auto stored = ui::PhotoLibrary::store(imageData, &why)) return *stored;
    return foundation::Error{PhotoAlbum::kErrorDomain, PhotoAlbum::kWriteFailed, why};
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
    const auto file = store(imageData, failure_);
    keepRecent(saved_, {imageData, file.ok(), file.ok() ? file.value() : std::filesystem::path()});
    foundation::log("photo album: " +
                    (file.ok() ? "saved " + file.value().filename().string() : "save failed: " + file.error().message) +
                    " (" + std::to_string(imageData.size()) + " bytes)");
    if (!completion) return;
    foundation::Status saved;
    if (!file.ok()) saved = file.error();
    foundation::RunLoop::main().post([completion = std::move(completion), saved] { completion(saved); });
}

}  // namespace services
