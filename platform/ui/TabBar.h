#pragma once
// The tab bar: one button per item, equally wide, each showing the item's image (the selected
// image while selected) above its title. The selected item is drawn in the bar's tint colour,
// the others in grey. 49 points high.
//
// Appearance: TabBar::appearance() holds values that every tab bar made later takes as its own.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/BarItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

class TabBarItem : public BarItem {
public:
    TabBarItem() = default;
    TabBarItem(const std::string& title, ImagePtr image, ImagePtr selectedImage);
    // An item with a tag (older systems' form).
    TabBarItem(const std::string& title, ImagePtr image, std::int64_t tag);

    const ImagePtr& selectedImage() const { return selectedImage_; }
    void setSelectedImage(ImagePtr image);
    const std::string& badgeValue() const { return badge_; }
    void setBadgeValue(const std::string& badge);

private:
    ImagePtr selectedImage_;
    std::string badge_;
};

// The view of one item in the bar.
class TabBarButton : public Control {
public:
    explicit TabBarButton(std::shared_ptr<TabBarItem> item);
    ~TabBarButton() override;
    TabBarItem& item() const { return *item_; }
    const std::shared_ptr<TabBarItem>& itemPtr() const { return item_; }
    Label& titleLabel() const { return *label_; }
    ImageView& imageView() const { return *image_; }
    void refresh();
    void layoutSubviews() override;
    void describe(std::string& out) const override;

protected:
    void stateDidChange() override { refresh(); }

private:
    std::shared_ptr<TabBarItem> item_;
    std::shared_ptr<ImageView> image_;
    std::shared_ptr<Label> label_;
};

class TabBar : public View {
public:
    static constexpr double kHeight = 49;

    struct Appearance {
        std::optional<Color> tintColor;
        std::optional<Color> barTintColor;
        ImagePtr backgroundImage;
        ImagePtr selectionIndicatorImage;
    };
    // The values given to every tab bar made from now on.
    static Appearance& appearance();
    static void resetAppearance();

    explicit TabBar(const Rect& frame = {});

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool animated = false);
    TabBarItem* selectedItem() const { return selected_.get(); }
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item);
    // The button of item `index`, if any.
    TabBarButton* buttonAt(std::size_t index) const;

    bool isTranslucent() const { return translucent_; }
    // The controller's view lays out again (the content may extend under a translucent bar).
    void setTranslucent(bool on) {
        translucent_ = on;
        if (superview()) superview()->setNeedsLayout();
    }
    const std::optional<Color>& barTintColor() const { return barTint_; }
    void setBarTintColor(const std::optional<Color>& color) { barTint_ = color; }
    const ImagePtr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(ImagePtr image) { backgroundImage_ = std::move(image); }
    const ImagePtr& selectionIndicatorImage() const { return selectionImage_; }
    void setSelectionIndicatorImage(ImagePtr image) { selectionImage_ = std::move(image); }
    // Colour of items that are not selected.
    static Color unselectedItemColor() { return Color::rgb255(146, 146, 146); }

    // Run when the user taps an item's button, with the item's index.
    std::function<void(std::size_t index)> onSelectItem;

    // A change of the bar's frame or hidden state lays the controller's view out again.
    void setHidden(bool hidden) override;
    void setFrame(const Rect& frame) override;

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void describe(std::string& out) const override;

private:
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<TabBarButton>> buttons_;
    std::shared_ptr<TabBarItem> selected_;
    bool translucent_ = true;
    std::optional<Color> barTint_;
    ImagePtr backgroundImage_;
    ImagePtr selectionImage_;
};

}  // namespace ui
