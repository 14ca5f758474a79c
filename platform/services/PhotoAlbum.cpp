#include "platform/services/PhotoAlbum.h"

#include <memory>

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

namespace services {
namespace {
std::unique_ptr<PhotoAlbum>& slot() {
    static std::unique_ptr<PhotoAlbum> instance;
    static const foundation::StateReset reset("services::PhotoAlbum", [] { instance.reset(); });
    return instance;
}
}  // namespace

PhotoAlbum& PhotoAlbum::shared() {
    auto& s = slot();
    if (!s) s = std::make_unique<PhotoAlbum>();
    return *s;
}

void PhotoAlbum::reset() { slot().reset(); }

void PhotoAlbum::saveImage(const std::string& imageData, Completion completion) {
    foundation::OptionalError error;
    if (imageData.empty()) {
        error = foundation::Error{kErrorDomain, kNoImage, "no image to save"};
    } else if (failure_) {
        error = failure_;
    }
    saved_.push_back({imageData, !error});
    foundation::log("photo album: " + std::string(error ? "save failed: " + error->message : "image saved") + " (" +
                    std::to_string(imageData.size()) + " bytes)");
    if (!completion) return;
    foundation::RunLoop::main().post([completion = std::move(completion), error] { completion(error); });
}

}  // namespace services
