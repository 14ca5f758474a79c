#pragma once
// A view showing an image. Remote images: setImageWithURL holds the address and shows the
// placeholder; the remote image loader, when installed, is asked to fetch it. Takes no touches.
#include <functional>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

class ImageView : public View {
public:
    using URLImageHandler = std::function<void(ImageView& view, const std::string& url)>;

    explicit ImageView(const Rect& frame = {});
    // Sized to the image.
    explicit ImageView(ImagePtr image);

    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);
    const ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(ImagePtr image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on) { highlighted_ = on; }
    // The image shown: the highlighted one when highlighted and set.
    const ImagePtr& currentImage() const;

    // Sets the placeholder as the image, records the address and hands it to the loader.
    void setImageWithURL(const std::string& url, ImagePtr placeholder = nullptr);
    const std::string& imageURL() const { return url_; }
    const ImagePtr& placeholderImage() const { return placeholder_; }
    // The loader's hook (one per process); an empty function removes it.
    static void setURLImageHandler(URLImageHandler handler);

    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    void describe(std::string& out) const override;

private:
    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
    std::string url_;
    ImagePtr placeholder_;
};

}  // namespace ui
