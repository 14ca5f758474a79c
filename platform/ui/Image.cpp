/*
 * Makes images from packaged files, encoded bytes, bitmaps or a colour, and answers their pixels
 * and encodings. Named images come from one mutex-guarded cache tied to the current resources
 * folder; their size is known at once, but their file is decoded at the first bitmap() call.
 * Images from bytes or a bitmap hold their pixels from the start. Copies share one Pixels record,
 * whose own mutex guards that late decode.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/ui/ImageCoding.h"

namespace ui {

namespace fs = std::filesystem;

// Decoded once, on first use, from the packaged file; or given at creation.
struct Image::Pixels {
    std::mutex mutex;
    // True once no decode is left to try: it succeeded, it failed, or there was nothing to decode.
    bool done = false;
    fs::path file;
    std::shared_ptr<const Bitmap> bitmap;
};

namespace {

struct NamedCache {
    std::mutex mutex;
    fs::path root;  // the resources folder the cache was read from
    bool manifestRead = false;
    std::map<std::string, Size> manifest;
    std::map<std::string, ImagePtr> images;
    // Survives both clearNamedCache() and a change of root; only takeNamesNotPackaged() empties
    // it.
    std::vector<std::string> notPackaged;
};

NamedCache& cache() {
    static NamedCache c;
    return c;
}

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The caller holds c.mutex. The flag is set first, so a missing or malformed manifest isn't read
// again until the cache is reset.
void readManifest(NamedCache& c) {
    c.manifestRead = true;
    auto text = readFile(c.root / "images" / "manifest.json");
    if (!text) return;
    // The last argument turns exceptions off: bad JSON gives a discarded value, which fails the
    // is_object() test.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) return;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const auto& v = it.value();
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
            c.manifest[it.key()] = {v[0].get<double>(), v[1].get<double>()};
        else if (v.is_object() && v.contains("width") && v.contains("height") && v["width"].is_number() &&
                 v["height"].is_number())
            c.manifest[it.key()] = {v["width"].get<double>(), v["height"].get<double>()};
    }
}

// The name is joined to the images folder's path, so separators and ".." are refused, even inside
// a name such as "a..b".
bool safeName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

// Big-endian: bytes 0x02 0x80 give 2 * 256 + 128 = 640. The casts prevent sign extension of bytes
// above 0x7F. The caller checks that i + 1 is in range.
unsigned be16(std::string_view b, std::size_t i) {
    return (static_cast<unsigned char>(b[i]) << 8) | static_cast<unsigned char>(b[i + 1]);
}
unsigned long be32(std::string_view b, std::size_t i) {
    return (static_cast<unsigned long>(be16(b, i)) << 16) | be16(b, i + 2);
}

}  // namespace

Image::Image(std::string name, Size size, double scale) : name_(std::move(name)), size_(size), scale_(scale) {}

ImagePtr Image::named(const std::string& name) {
    if (!safeName(name)) return nullptr;
    auto& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    const fs::path root = foundation::Bundle::resourcesPath();
    if (root != c.root) {
        c.root = root;
        c.manifestRead = false;
        c.manifest.clear();
        c.images.clear();
    }
    if (auto it = c.images.find(name); it != c.images.end()) return it->second;
    if (!c.manifestRead) readManifest(c);
    std::shared_ptr<Image> image;
    fs::path file;
    if (auto it = c.manifest.find(name); it != c.manifest.end()) {
        // A manifest entry is enough: without a file, the image has a size but no pixels.
        image = std::make_shared<Image>(name, it->second, 2.0);
        for (const char* suffix : {"@2x.png", ".png"}) {
            // With an error code, a file system error counts as "no such file" instead of
            // throwing.
            std::error_code ec;
            if (fs::is_regular_file(root / "images" / (name + suffix), ec)) {
                file = root / "images" / (name + suffix);
                break;
            }
        }
    } else {
        for (double scale : {2.0, 1.0}) {
            const fs::path candidate = root / "images" / (name + (scale == 2.0 ? "@2x.png" : ".png"));
            auto bytes = readFile(candidate);
            if (!bytes) continue;
            // A 640x480 "@2x" file gives 320x240 points. An unreadable header moves on to the next
            // candidate.
            if (auto px = pixelSizeOfData(*bytes)) {
                image = std::make_shared<Image>(name, Size{px->width / scale, px->height / scale}, scale);
                file = candidate;
                break;
            }
        }
    }
    if (!image) {
        // Lists each name once, in order. A miss isn't kept in c.images, so asking again looks for
        // the files again.
        if (std::find(c.notPackaged.begin(), c.notPackaged.end(), name) == c.notPackaged.end())
            c.notPackaged.push_back(name);
        return nullptr;
    }
    image->pixels_ = std::make_shared<Pixels>();
    image->pixels_->file = file;
    // Without a file, bitmap() must not try to open an empty path.
    image->pixels_->done = file.empty();
    c.images[name] = image;
    return image;
}

void Image::clearNamedCache() {
    auto& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.root.clear();
    c.manifestRead = false;
    c.manifest.clear();
    c.images.clear();
}

std::vector<std::string> Image::takeNamesNotPackaged() {
    auto& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    // Taking and emptying the list under one lock loses no name added by another thread.
    return std::exchange(c.notPackaged, {});
}

ImagePtr Image::imageWithColor(const Color& color) {
    auto image = std::make_shared<Image>("", Size{1, 1}, 1.0);
    image->fillColor_ = color;
    return image;
}

std::optional<Size> Image::pixelSizeOfData(std::string_view b, Format* format) {
    static const char png[] = "\x89PNG\r\n\x1a\n";
    // The signature takes 8 bytes and the chunk length 4; then come "IHDR" at 12, width at 16 and
    // height at 20, hence the 24 bytes.
    if (b.size() >= 24 && b.substr(0, 8) == std::string_view(png, 8) && b.substr(12, 4) == "IHDR") {
        if (format) *format = Format::Png;
        return Size{static_cast<double>(be32(b, 16)), static_cast<double>(be32(b, 20))};
    }
    if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8) {
        std::size_t i = 2;
        // Steps from segment to segment up to the frame header; each step needs two marker bytes
        // and two length bytes.
        while (i + 4 <= b.size()) {
            if (static_cast<unsigned char>(b[i]) != 0xFF) return std::nullopt;
            const unsigned marker = static_cast<unsigned char>(b[i + 1]);
            if (marker == 0xFF) {  // fill byte
                ++i;
                continue;
            }
            // These markers stand alone: no length follows them.
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                i += 2;
                continue;
            }
            const unsigned len = be16(b, i + 2);
            // The length counts its own two bytes, so a smaller value is malformed.
            if (len < 2) return std::nullopt;
            // The three exceptions lie in the same range but aren't frame headers; C4, for one,
            // holds Huffman tables.
            const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                // After the length comes one precision byte, then height at i + 5 and width at i +
                // 7, ending at i + 8.
                if (i + 9 > b.size()) return std::nullopt;
                if (format) *format = Format::Jpeg;
                return Size{static_cast<double>(be16(b, i + 7)), static_cast<double>(be16(b, i + 5))};
            }
            if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end or scan before a frame header
            // The marker's two bytes aren't in len: a length of 16 advances 18 bytes.
            i += 2 + len;
        }
    }
    return std::nullopt;
}

foundation::Result<ImagePtr> Image::imageWithData(std::string bytes, double scale) {
    // Written as a negation so that NaN also falls back to 1.
    if (!(scale > 0)) scale = 1.0;
    Format format = Format::None;
    if (!pixelSizeOfData(bytes, &format))
        return foundation::Error{ImageCoding::kErrorDomain, ImageCoding::kUnreadable, "neither PNG nor JPEG"};
    auto bitmap = ImageCoding::decode(bytes);
    if (!bitmap.ok()) return bitmap.error();
    auto image =
        std::make_shared<Image>("", Size{bitmap.value().width() / scale, bitmap.value().height() / scale}, scale);
    image->format_ = format;
    // Moved only after decoding has read them; pngData() can then return the original PNG bytes.
    image->data_ = std::move(bytes);
    image->pixels_ = std::make_shared<Pixels>();
    image->pixels_->done = true;
    image->pixels_->bitmap = std::make_shared<const Bitmap>(std::move(bitmap).value());
    return ImagePtr(std::move(image));
}

ImagePtr Image::imageWithBitmap(Bitmap bitmap, double scale) {
    if (!(scale > 0)) scale = 1.0;
    auto image = std::make_shared<Image>("", Size{bitmap.width() / scale, bitmap.height() / scale}, scale);
    image->pixels_ = std::make_shared<Pixels>();
    image->pixels_->done = true;
    image->pixels_->bitmap = std::make_shared<const Bitmap>(std::move(bitmap));
    return image;
}

std::shared_ptr<const Bitmap> Image::bitmap() const {
    if (pixels_) {
        std::lock_guard<std::mutex> lock(pixels_->mutex);
        if (!pixels_->done) {
            // Set before the attempt, so a failed decode isn't repeated. Other threads wait on the
            // mutex and share the result.
            pixels_->done = true;
            if (auto bytes = readFile(pixels_->file))
                if (auto decoded = ImageCoding::decode(*bytes); decoded.ok())
                    pixels_->bitmap = std::make_shared<const Bitmap>(std::move(decoded).value());
        }
        return pixels_->bitmap;
    }
    // Built anew on each call, so two calls give equal pixels but different pointers.
    if (fillColor_) return std::make_shared<const Bitmap>(1, 1, Rgba::of(*fillColor_));
    return nullptr;
}

std::string Image::pngData() const {
    if (format_ == Format::Png && !data_.empty()) return data_;
    // The file's bytes are used only if they decoded. If reading them again fails, the pixels are
    // encoded instead.
    if (pixels_ && !pixels_->file.empty() && bitmap()) {
        if (auto bytes = readFile(pixels_->file)) return *bytes;
    }
    auto pixels = bitmap();
    return pixels ? ImageCoding::encodePNG(*pixels) : std::string();
}

std::string Image::jpegData(double quality) const {
    auto pixels = bitmap();
    return pixels ? ImageCoding::encodeJPEG(*pixels, quality) : std::string();
}

ImagePtr Image::scaledToSize(Size size) const {
    auto pixels = bitmap();
    if (!pixels || !(size.width > 0) || !(size.height > 0)) return nullptr;
    // At scale 2, a width of 10.3 points becomes 20.6, rounded to 21 pixels, and the new image
    // reports 10.5 points.
    const double w = std::max(1.0, std::round(size.width * scale_));
    const double h = std::max(1.0, std::round(size.height * scale_));
    // Compared as doubles before the casts to int, so an oversized request is refused before it is
    // converted.
    if (w * h > static_cast<double>(ImageCoding::kMaxPixels)) return nullptr;
    return imageWithBitmap(pixels->scaled(static_cast<int>(w), static_cast<int>(h)), scale_);
}

ImagePtr Image::resizableImage(const EdgeInsets& capInsets) const {
    // The copy shares pixels_, so a decode through either image serves both.
    auto copy = std::make_shared<Image>(*this);
    copy->capInsets_ = capInsets;
    return copy;
}

std::string Image::description() const {
    if (!name_.empty()) return name_;
    if (fillColor_) return "color(" + fillColor_->toString() + ")";
    char buf[64];
    // Multiplying by the scale gives pixels again: 320 points at scale 2 print as 640.
    std::snprintf(buf, sizeof buf, "%s(%gx%g)",
                  format_ == Format::Png    ? "png"
                  : format_ == Format::Jpeg ? "jpeg"
                                            : "image",
                  size_.width * scale_, size_.height * scale_);
    return buf;
}

bool Image::operator==(const Image& o) const {
    if (!(name_ == o.name_ && size_ == o.size_ && scale_ == o.scale_ && fillColor_ == o.fillColor_ &&
          format_ == o.format_ && data_ == o.data_ && capInsets_ == o.capInsets_))
        return false;
    if (pixels_ == o.pixels_) return true;
    if (!pixels_ || !o.pixels_) return false;
    // Packaged images compare by path, without decoding.
    if (!pixels_->file.empty() || !o.pixels_->file.empty()) return pixels_->file == o.pixels_->file;
    if (!data_.empty()) return true;  // same bytes, same pixels
    // What remains are given bitmaps and images without a file; two without pixels are equal. Each
    // bitmap() call releases its lock before the next, so the two mutexes are never held together.
    auto a = bitmap(), b = o.bitmap();
    return a == b || (a && b && *a == *b);
}

}  // namespace ui
