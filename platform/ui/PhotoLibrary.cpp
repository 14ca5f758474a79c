/*
 * Keeps pictures as numbered files in one folder under the sandbox home. store() checks that the
 * bytes decode as an image, takes the number after the highest that items() finds and writes the
 * bytes unchanged; load() decodes a file again.
 */
#include "platform/ui/PhotoLibrary.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Sandbox.h"

namespace ui {

namespace fs = std::filesystem;

namespace {

// The number of a file named IMG_<digits>.png or .jpg; none for any other name.
std::optional<unsigned long> numberOf(const fs::path& file) {
    const std::string name = file.filename().string();
    const std::string ext = file.extension().string();
    if (name.rfind("IMG_", 0) != 0 || (ext != ".png" && ext != ".jpg")) return std::nullopt;
    // Strips the prefix and extension: IMG_0012.png has 12 characters, and 12 - 4 - 4 leaves the
    // four digits 0012.
    const std::string digits = name.substr(4, name.size() - 4 - ext.size());
    // Nine digits at most keep std::stoul() within range, even where unsigned long has 32 bits.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoul(digits);
}

}  // namespace

fs::path PhotoLibrary::folder() { return foundation::Sandbox::home() / "Media" / "PhotoAlbum"; }

foundation::Result<fs::path> PhotoLibrary::store(const std::string& bytes) {
    const auto image = Image::imageWithData(bytes);
    if (!image.ok())
        return foundation::Error{kErrorDomain, kNotAPicture, "not a picture (" + image.error().message + ")"};
    unsigned long next = 1;
    // items() returns only names that numberOf() accepts, so the optional holds a value. Files 1,
    // 2 and 7 give 8; gaps are not filled.
    for (const fs::path& item : items()) next = std::max(next, *numberOf(item) + 1);
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04lu%s", next,
                  image.value()->format() == Image::Format::Jpeg ? ".jpg" : ".png");
    const fs::path file = folder() / name;
    if (!foundation::Sandbox::createPrivateFolders(folder()) || !foundation::writeFileAtomically(file, bytes, 0600))
        return foundation::Error{kErrorDomain, kWriteFailed, "cannot write " + file.string()};
    return file;
}

std::vector<fs::path> PhotoLibrary::items() {
    std::vector<std::pair<unsigned long, fs::path>> found;
    std::error_code ec;
    // The error_code forms make a missing folder give an empty list instead of an exception.
    for (fs::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (auto n = numberOf(it->path())) found.emplace_back(*n, it->path());
    }
    // Sorts by number, not by name: as text, IMG_10000 would come before IMG_9999.
    std::sort(found.begin(), found.end());
    std::vector<fs::path> out;
    for (auto& [n, path] : found) out.push_back(std::move(path));
    return out;
}

ImagePtr PhotoLibrary::load(const fs::path& item) {
    std::ifstream in(item, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto image = Image::imageWithData(bytes.str());
    // Null stands both for a file that cannot be opened and for one that does not decode.
    return image.ok() ? std::move(image).value() : nullptr;
}

}  // namespace ui
