/*
 * Holds an image, an optional highlighted image and an address for a view that takes no touches.
 * Measuring uses the plain image even while the highlighted one shows. A remote load goes through
 * one handler shared by the process, which gets the view after the placeholder is in place.
 */
#include "platform/ui/ImageView.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/ViewDump.h"

namespace ui {

namespace {
ImageView::URLImageHandler& urlHandler() {
    static ImageView::URLImageHandler handler;
    static const foundation::StateReset reset(
        "ui::ImageView::urlHandler", [] { handler = nullptr; }, foundation::ProcessState::Stage::Objects);
    return handler;
}
}  // namespace

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(ImagePtr image) : ImageView(Rect{}) {
    if (image) setFrame({0, 0, image->size().width, image->size().height});
    image_ = std::move(image);
}

void ImageView::setImage(ImagePtr image) {
    // An equal image still replaces the pointer, so image() returns the object last passed in, but
    // no layout or redraw is asked for.
    if (sameImage(image, image_)) {
        image_ = std::move(image);
        return;
    }
    image_ = std::move(image);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

const ImagePtr& ImageView::currentImage() const {
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

void ImageView::setImageWithURL(const std::string& url, ImagePtr placeholder) {
    url_ = url;
    placeholder_ = placeholder;
    setImage(std::move(placeholder));
    if (auto& handler = urlHandler()) {
        // Runs a copy, so a handler that installs or removes the handler does not destroy the
        // function being executed.
        auto copy = handler;
        copy(*this, url);
    }
}

void ImageView::setURLImageHandler(URLImageHandler handler) { urlHandler() = std::move(handler); }

Size ImageView::sizeThatFits(Size) const { return image_ ? image_->size() : Size{0, 0}; }

// Without an image this answers -1 by -1, unlike sizeThatFits, which answers 0 by 0.
Size ImageView::intrinsicContentSize() const { return image_ ? image_->size() : Size{-1, -1}; }

void ImageView::describe(std::string& out) const {
    View::describe(out);
    if (image_) out += " image=" + image_->description();
    if (!url_.empty()) out += " url=" + dump::quoted(url_);
}

}  // namespace ui
