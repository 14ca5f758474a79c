#pragma once
// A button with a title, title colour, image and background image per control state. A value for
// the current state is the one set for exactly that state, else the one for Normal.
//
// Layout: the image and the title (one line, its natural size, never wider than the room left)
// sit side by side, image first, as a group aligned in the bounds less contentEdgeInsets
// (centred by default); an image larger than that area is shrunk to it, each side on its own.
// Each is then moved by its own insets: centred content by ((left − right) / 2, (top − bottom) / 2),
// kept within the content less its own insets where it fits there; left-aligned by left;
// right-aligned content is placed as left-aligned content would be and moved right by the room
// its frames and their right insets leave, so that a left inset takes an image past its title.
// The natural size is the image and title side by side plus contentEdgeInsets, at least the
// background image's size. The default title font is the system font of 15 points.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

enum class ButtonType { Custom, System };

class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom, const Rect& frame = {});
    explicit Button(const Rect& frame) : Button(ButtonType::Custom, frame) {}

    ButtonType buttonType() const { return type_; }

    void setTitle(const std::optional<std::string>& title, ControlState state = ControlState::Normal);
    std::optional<std::string> titleForState(ControlState state) const;  // exactly that state
    std::string currentTitle() const;                                    // "" when none
    void setTitleColor(const std::optional<Color>& color, ControlState state = ControlState::Normal);
    std::optional<Color> titleColorForState(ControlState state) const;
    Color currentTitleColor() const;
    void setImage(ImagePtr image, ControlState state = ControlState::Normal);
    ImagePtr imageForState(ControlState state) const;
    ImagePtr currentImage() const;
    void setBackgroundImage(ImagePtr image, ControlState state = ControlState::Normal);
    ImagePtr backgroundImageForState(ControlState state) const;
    ImagePtr currentBackgroundImage() const;

    // Remote images per state: the placeholder is the state's image at once, and the image loader
    // (when one is installed) fetches the address, http or https only; the picture replaces the
    // placeholder when it arrives. A newer address or an image set directly for the same state
    // supersedes a fetch still under way.
    void setImageWithURL(const std::string& url, ControlState state = ControlState::Normal,
                         ImagePtr placeholder = nullptr);
    void setBackgroundImageWithURL(const std::string& url, ControlState state = ControlState::Normal,
                                   ImagePtr placeholder = nullptr);
    // The address last set for exactly that state ("" when none).
    std::string imageURLForState(ControlState state) const;
    std::string backgroundImageURLForState(ControlState state) const;

    // The title's label (its font is the title font) and the image's view.
    Label& titleLabel() const { return *titleLabel_; }
    ImageView& imageView() const { return *imageView_; }

    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    // A system button's title without a colour of its own takes the tint it has now, in its bar
    // or view (it was made before it had a superview).
    void willDrawIntoPixels() override;
    void describe(std::string& out) const override;
    bool isInternalSubview(const View& subview) const override;

protected:
    void stateDidChange() override;

private:
    template <typename T>
    static std::optional<T> lookup(const std::map<unsigned, T>& values, ControlState state);
    void refresh();
    Size titleSize() const;
    void loadImage(bool background, const std::string& url, ControlState state, ImagePtr placeholder);

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, ImagePtr> images_;
    std::map<unsigned, ImagePtr> backgroundImages_;
    std::map<unsigned, std::string> imageURLs_;
    std::map<unsigned, std::string> backgroundImageURLs_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    EdgeInsets contentInsets_;
};

}  // namespace ui
