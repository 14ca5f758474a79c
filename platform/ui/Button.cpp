/*
 * Keeps titles, colours, images and background images in maps keyed by control state, and shows
 * the values of the current state through a label and an image view. Setters for these values
 * change a map and then call refresh, as does a change of state; refresh copies the current values
 * into the two subviews and asks for layout. layoutSubviews places both from the natural sizes,
 * the alignment and the three insets. A remote image enters the same maps later, through the
 * loader's callback, if its address is still the one recorded for that state.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewDump.h"

namespace ui {

namespace {
// The title of a disabled system button: grey text.
const Color kDisabledSystemTitleColor = Color::rgb255(142, 142, 147);
}  // namespace

Button::Button(ButtonType type, const Rect& frame) : Control(frame), type_(type) {
    imageView_ = std::make_shared<ImageView>();
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(15));
    addSubview(imageView_);
    addSubview(titleLabel_);
    // Must come last, as refresh writes to both subviews.
    refresh();
}

template <typename T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& values, ControlState state) {
    // The whole state value is the key, so a state without an entry goes straight to Normal and no
    // other state is tried.
    auto it = values.find(static_cast<unsigned>(state));
    if (it == values.end()) it = values.find(static_cast<unsigned>(ControlState::Normal));
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void Button::setTitle(const std::optional<std::string>& title, ControlState state) {
    // An empty string is stored like any other and so hides Normal's title in this state, while
    // nullopt removes the entry and lets Normal's show again.
    if (title)
        titles_[static_cast<unsigned>(state)] = *title;
    else
        titles_.erase(static_cast<unsigned>(state));
    refresh();
}

std::optional<std::string> Button::titleForState(ControlState state) const {
    auto it = titles_.find(static_cast<unsigned>(state));
    return it == titles_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::string Button::currentTitle() const { return lookup(titles_, state()).value_or(""); }

void Button::setTitleColor(const std::optional<Color>& color, ControlState state) {
    if (color)
        titleColors_[static_cast<unsigned>(state)] = *color;
    else
        titleColors_.erase(static_cast<unsigned>(state));
    refresh();
}

std::optional<Color> Button::titleColorForState(ControlState state) const {
    auto it = titleColors_.find(static_cast<unsigned>(state));
    return it == titleColors_.end() ? std::nullopt : std::optional<Color>(it->second);
}

Color Button::currentTitleColor() const {
    // A colour set for the state or for Normal comes first, even on a disabled system button; the
    // type matters only when neither is set.
    if (auto c = lookup(titleColors_, state())) return *c;
    if (type_ != ButtonType::System) return Color::whiteColor();
    // A disabled system button (a bar's title item) reads as text, not as a button.
    return isEnabled() ? tintColor() : kDisabledSystemTitleColor;
}

void Button::setImage(ImagePtr image, ControlState state) {
    // Forgetting the address also cancels the effect of a fetch under way: its callback finds no
    // matching address and leaves this image alone.
    imageURLs_.erase(static_cast<unsigned>(state));
    if (image)
        images_[static_cast<unsigned>(state)] = std::move(image);
    else
        images_.erase(static_cast<unsigned>(state));
    refresh();
}

ImagePtr Button::imageForState(ControlState state) const {
    auto it = images_.find(static_cast<unsigned>(state));
    return it == images_.end() ? nullptr : it->second;
}

ImagePtr Button::currentImage() const { return lookup(images_, state()).value_or(nullptr); }

void Button::setBackgroundImage(ImagePtr image, ControlState state) {
    // As in setImage, a fetch still under way for this background loses its claim.
    backgroundImageURLs_.erase(static_cast<unsigned>(state));
    if (image)
        backgroundImages_[static_cast<unsigned>(state)] = std::move(image);
    else
        backgroundImages_.erase(static_cast<unsigned>(state));
    refresh();
}

ImagePtr Button::backgroundImageForState(ControlState state) const {
    auto it = backgroundImages_.find(static_cast<unsigned>(state));
    return it == backgroundImages_.end() ? nullptr : it->second;
}

ImagePtr Button::currentBackgroundImage() const { return lookup(backgroundImages_, state()).value_or(nullptr); }

void Button::setImageWithURL(const std::string& url, ControlState state, ImagePtr placeholder) {
    loadImage(false, url, state, std::move(placeholder));
}

void Button::setBackgroundImageWithURL(const std::string& url, ControlState state, ImagePtr placeholder) {
    loadImage(true, url, state, std::move(placeholder));
}

void Button::loadImage(bool background, const std::string& url, ControlState state, ImagePtr placeholder) {
    const unsigned key = static_cast<unsigned>(state);
    // The setter must run before the address is recorded, because it erases the state's address. A
    // null placeholder removes the state's picture, so Normal's shows until the fetch ends.
    if (background)
        setBackgroundImage(std::move(placeholder), state);
    else
        setImage(std::move(placeholder), state);
    (background ? backgroundImageURLs_ : imageURLs_)[key] = url;
    ImageLoader* loader = ImageLoader::shared();
    // Without a loader the placeholder stays, and the address can still be read back.
    if (!loader) return;
    // The 0x100 bit keeps the image and the background of one state apart as requests: key 2 gives
    // 0x002 and 0x102. The callback uses the view it is handed, so the cast relies on that being
    // the button passed here.
    loader->load(*this, (background ? 0x100u : 0u) | key, url,
                 [background, key, url](View& view, const ImagePtr& image) {
                     auto& button = static_cast<Button&>(view);
                     auto& urls = background ? button.backgroundImageURLs_ : button.imageURLs_;
                     auto it = urls.find(key);
                     // Beyond this check the map is written directly, since setImage would erase
                     // the address that imageURLForState reports.
                     if (it == urls.end() || it->second != url) return;  // replaced since
                     (background ? button.backgroundImages_ : button.images_)[key] = image;
                     button.refresh();
                 });
}

std::string Button::imageURLForState(ControlState state) const {
    auto it = imageURLs_.find(static_cast<unsigned>(state));
    return it == imageURLs_.end() ? std::string() : it->second;
}

std::string Button::backgroundImageURLForState(ControlState state) const {
    auto it = backgroundImageURLs_.find(static_cast<unsigned>(state));
    return it == backgroundImageURLs_.end() ? std::string() : it->second;
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleInsets_ = insets;
    // Only a new layout is needed: the natural size counts the content insets but not those of the
    // title or image.
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentInsets_ = insets;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void Button::stateDidChange() { refresh(); }

void Button::refresh() {
    const std::string title = currentTitle();
    const ImagePtr image = currentImage();
    // Compared before the subviews are written, while they still hold the previous title and
    // image. A new colour alone does not count, as it leaves the natural size as it was.
    const bool changed = title != titleLabel_->text() || !sameImage(image, imageView_->image());
    titleLabel_->setText(title);
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setHidden(title.empty());
    imageView_->setImage(image);
    imageView_->setHidden(!image);
    if (changed) invalidateIntrinsicContentSize();
    setNeedsLayout();
    setNeedsDisplay();
}

Size Button::titleSize() const {
    const std::string& title = titleLabel_->text();
    // An empty title takes no room at all, not even a line's height.
    return title.empty() ? Size{0, 0} : TextMeasure::roundedUp(TextMeasure::singleLineSize(title, titleLabel_->font()));
}

Size Button::intrinsicContentSize() const {
    const Size t = titleSize();
    const ImagePtr image = currentImage();
    const Size i = image ? image->size() : Size{0, 0};
    Size s{i.width + t.width + contentInsets_.left + contentInsets_.right,
           std::max(i.height, t.height) + contentInsets_.top + contentInsets_.bottom};
    // The background sets a minimum for each side: content of 40 × 30 over a 60 × 20 background
    // gives 60 × 30.
    if (const ImagePtr bg = currentBackgroundImage()) {
        s.width = std::max(s.width, bg->size().width);
        s.height = std::max(s.height, bg->size().height);
    }
    return s;
}

// The offered size is ignored; the answer is the natural size even when that is larger.
Size Button::sizeThatFits(Size) const { return intrinsicContentSize(); }

void Button::layoutSubviews() {
    const Rect content = bounds().inset(contentInsets_);
    const ImagePtr image = currentImage();
    // An image larger than the content is shrunk to it, each side on its own (a thumbnail fills
    // its button); a smaller one keeps its size.
    Size i = image ? image->size() : Size{0, 0};
    // The inner max keeps the side from going negative when the content insets exceed the bounds.
    i.width = std::min(i.width, std::max(0.0, content.width));
    i.height = std::min(i.height, std::max(0.0, content.height));
    Size t = titleSize();
    // The title's room: what the image leaves, widened by outward (negative) title insets and
    // narrowed by inward ones.
    t.width = std::min(t.width, std::max(0.0, content.width - i.width - titleInsets_.left - titleInsets_.right));
    const double group = i.width + t.width;
    // Top edge for something of height h, before its own insets are applied.
    auto y = [&](double h) {
        switch (contentVerticalAlignment()) {
        case ContentVerticalAlignment::Top:
        case ContentVerticalAlignment::Fill: return content.y;
        case ContentVerticalAlignment::Bottom: return content.maxY() - h;
        default: return content.midY() - h / 2;
        }
    };
    // Vertical shift from an item's own insets. Centred content moves by half the difference, so
    // top 10 and bottom 0 move it down by 5; top and bottom alignment heed only the inset on their
    // side.
    auto dy = [&](const EdgeInsets& e) {
        switch (contentVerticalAlignment()) {
        case ContentVerticalAlignment::Top:
        case ContentVerticalAlignment::Fill: return e.top;
        case ContentVerticalAlignment::Bottom: return -e.bottom;
        default: return (e.top - e.bottom) / 2;
        }
    };
    const EdgeInsets& ii = imageInsets_;
    const EdgeInsets& ti = titleInsets_;
    double imageX, titleX;
    switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Left:
    case ContentHorizontalAlignment::Fill:
        imageX = content.x + ii.left;
        // The title starts after the image's width, not after its frame, so an image inset moves
        // the image and leaves the title in place.
        titleX = content.x + i.width + ti.left;
        break;
    case ContentHorizontalAlignment::Right: {
        // The farther right end of the two, each with its own insets, measured as if left-aligned.
        // In a content width of 100 with an image of 20 and a title of 30, reach is 50 and room
        // 50: image at 50, title at 70. An image left inset of 40 makes reach 60 and room 40: the
        // image moves to 80, the title to 60.
        const double reach = std::max(ii.left + i.width + ii.right, i.width + ti.left + t.width + ti.right);
        const double room = content.width - reach;
        imageX = content.x + ii.left + room;
        titleX = content.x + i.width + ti.left + room;
        break;
    }
    default: {
        // Within the content less its own insets, where it fits there.
        const auto within = [&](double x, double w, const EdgeInsets& e) {
            const double lo = content.x + e.left, hi = content.maxX() - e.right - w;
            // Where lo exceeds hi the item cannot fit, and std::clamp must not be called with such
            // bounds, so x stays as computed.
            return lo <= hi ? std::clamp(x, lo, hi) : x;
        };
        // With a content width of 100, an image of 20 and a title of 30, the group starts at 25
        // and the title at 45; a title left inset of 10 moves the title to 50 and leaves the image
        // at 25.
        const double groupX = content.midX() - group / 2;
        imageX = within(groupX + (ii.left - ii.right) / 2, i.width, ii);
        titleX = within(groupX + i.width + (ti.left - ti.right) / 2, t.width, ti);
        break;
    }
    }
    imageView_->setFrame({imageX, y(i.height) + dy(ii), i.width, i.height});
    titleLabel_->setFrame({titleX, y(t.height) + dy(ti), t.width, t.height});
}

void Button::willDrawIntoPixels() {
    // Only a changed colour marks the title for display, so that a picture leaves no pass queued.
    const Color color = currentTitleColor();
    if (titleLabel_->textColor() != color) titleLabel_->setTextColor(color);
}

void Button::describe(std::string& out) const {
    Control::describe(out);
    const std::string title = currentTitle();
    if (!title.empty()) out += " title=" + dump::quoted(title) + " titleColor=" + currentTitleColor().toString();
    if (const ImagePtr image = currentImage()) out += " image=" + image->description();
    if (const ImagePtr bg = currentBackgroundImage()) out += " background=" + bg->description();
}

bool Button::isInternalSubview(const View& subview) const {
    // Compared by address, so a label or image view that a caller adds is not taken for the
    // button's own.
    return &subview == titleLabel_.get() || &subview == imageView_.get();
}

}  // namespace ui
