#pragma once
// Images: a name or a source, a size in points, a scale, and pixels decoded on demand (from the
// image's PNG or JPEG bytes or its packaged file).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "platform/foundation/ErrorFwd.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

class Image {
public:
    enum class Format { None, Png, Jpeg };

    Image(std::string name, Size size, double scale = 1.0);

    // A packaged image by name: its size in points comes from resources/images/manifest.json
    // ({"name": [width, height]} or {"name": {"width": w, "height": h}}), else from the header of
    // resources/images/name@2x.png (pixels / 2) or name.png. None when there is no such image.
    // Asking twice answers the same image.
    static ImagePtr named(const std::string& name);
    // Forgets the packaged images read so far (after the resources folder changes).
    static void clearNamedCache();
    // The names asked of named() that were not packaged, in order of first asking, since the last
    // call (which forgets them).
    static std::vector<std::string> takeNamesNotPackaged();

    // A 1 × 1 point image filled with `color`.
    static ImagePtr imageWithColor(const Color& color);

    // An image decoded from PNG or JPEG bytes: size = pixels / scale. An ImageCoding error when the
    // bytes are neither, are damaged, or hold too large a picture.
    static foundation::Result<ImagePtr> imageWithData(std::string bytes, double scale = 1.0);
    // An image of these pixels: size = pixels / scale.
    static ImagePtr imageWithBitmap(Bitmap bitmap, double scale = 1.0);
    // Pixel size from a PNG or JPEG header.
    static std::optional<Size> pixelSizeOfData(std::string_view bytes, Format* format = nullptr);

    // A copy that stretches only between the cap insets.
    ImagePtr resizableImage(const EdgeInsets& capInsets) const;

    // The pixels: of the bytes, of the packaged file (read once, on first use), of the fill
    // colour (1 × 1), or given. None when there are none (a packaged image without a readable file).
    std::shared_ptr<const Bitmap> bitmap() const;
    // Encoded bytes; "" when the image has no pixels. PNG answers the image's own PNG bytes or
    // file when it has them.
    std::string pngData() const;
    std::string jpegData(double quality) const;
    // A copy of `size` points at the same scale (pixels: size × scale, rounded, at least 1);
    // none when the image has no pixels or the size is empty.
    ImagePtr scaledToSize(Size size) const;

    const std::string& name() const { return name_; }
    Size size() const { return size_; }
    double scale() const { return scale_; }
    const std::optional<Color>& fillColor() const { return fillColor_; }
    Format format() const { return format_; }
    const std::string& data() const { return data_; }
    const std::optional<EdgeInsets>& capInsets() const { return capInsets_; }

    // "vedio2_bg", "color(#FF0000)", "jpeg(640x480)".
    std::string description() const;

    bool operator==(const Image& o) const;

private:
    std::string name_;
    Size size_;
    double scale_ = 1.0;
    std::optional<Color> fillColor_;
    Format format_ = Format::None;
    std::string data_;
    std::optional<EdgeInsets> capInsets_;
    struct Pixels;
    std::shared_ptr<Pixels> pixels_;  // shared by copies (same source, same pixels)
};

// Same image, or both none.
inline bool sameImage(const ImagePtr& a, const ImagePtr& b) { return a == b || (a && b && *a == *b); }

}  // namespace ui
