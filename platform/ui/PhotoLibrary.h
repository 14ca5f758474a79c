#pragma once
// The app's photo album on disk: a folder of numbered picture files (IMG_0001.png, IMG_0002.jpg,
// ...) in Media/PhotoAlbum of the app's home folder. The photo album service writes it; the image
// picker's library reads it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ErrorFwd.h"
#include "platform/ui/Image.h"

namespace ui {

class PhotoLibrary {
public:
    static constexpr const char* kErrorDomain = "PhotoLibrary";
    enum ErrorCode : int { kNotAPicture = 1, kWriteFailed = 2 };

    static std::filesystem::path folder();

    // Stores PNG or JPEG bytes as the next numbered file, by its format's extension. The file's
    // path, or an error when the bytes are no readable picture (kNotAPicture) or the file cannot
    // be written (kWriteFailed); nothing is left behind then.
    static foundation::Result<std::filesystem::path> store(const std::string& bytes);

    // The album's picture files, in the order stored.
    static std::vector<std::filesystem::path> items();
    // One picture of the album (scale 1); none when it cannot be read or decoded.
    static ImagePtr load(const std::filesystem::path& item);
};

}  // namespace ui
