#pragma once
// The bar along the top of a navigation controller's view, shared by the controllers of its
// stack: it shows the top item's title (or title view) and items, and a back button titled after
// the item below unless the top item hides it or its left items replace it. 44 points high.
//
// Layout: the back button, then the left items, from x 8 with gaps of 8; the right items from
// the right edge less 8 leftwards, the first right-most. The back button takes the first title
// that leaves the title its whole width beside it: the item's, else "返回", else the arrow "‹"
// alone; when none does, the first that keeps to the right items' edge. The title is centred on the bar, moved inwards
// when it would overlap the items, and no wider than the room between them. Items are centred vertically. The title
// label is bold 17 point black unless the title text attributes say otherwise.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace ui {

enum class BarStyle { Default, Black };

struct TitleTextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
    std::optional<Color> shadowColor;
    Size shadowOffset;
};

class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;

    explicit NavigationBar(const Rect& frame = {});
    ~NavigationBar() override;

    const std::vector<NavigationItemPtr>& items() const { return items_; }
    void setItems(std::vector<NavigationItemPtr> items, bool animated = false);
    NavigationItem* topItem() const { return items_.empty() ? nullptr : items_.back().get(); }
    // The item below the top one.
    NavigationItem* backItem() const { return items_.size() < 2 ? nullptr : items_[items_.size() - 2].get(); }

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style) { barStyle_ = style; }
    bool isTranslucent() const { return translucent_; }
    // The controller's view lays out again (the content may extend under a translucent bar).
    void setTranslucent(bool on) {
        translucent_ = on;
        if (superview()) superview()->setNeedsLayout();
    }
    const std::optional<Color>& barTintColor() const { return barTint_; }
    void setBarTintColor(const std::optional<Color>& color) { barTint_ = color; }
    const TitleTextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(const TitleTextAttributes& attributes);
    const ImagePtr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(ImagePtr image) { backgroundImage_ = std::move(image); }
    const ImagePtr& shadowImage() const { return shadowImage_; }
    void setShadowImage(ImagePtr image) { shadowImage_ = std::move(image); }

    // The back button on show, if any.
    Button* backButton() const { return backButton_.get(); }
    // The label of a text title.
    Label& titleLabel() const { return *titleLabel_; }
    // Run when the user taps the back button (the navigation controller's hook).
    std::function<void()> onBackButton;

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void describe(std::string& out) const override;

private:
    void rebuild();
    void watch(bool on);

    std::vector<NavigationItemPtr> items_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    std::optional<Color> barTint_;
    TitleTextAttributes titleAttributes_;
    ImagePtr backgroundImage_;
    ImagePtr shadowImage_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> backButton_;
    std::string backTitle_;       // the back button's whole title
    std::vector<ViewPtr> shown_;  // every view the bar placed for its items
    std::vector<ViewPtr> leftViews_;
    std::vector<std::pair<ViewPtr, double>> rightViews_;
    std::vector<double> leftWidths_;
    ViewPtr titleView_;
};

}  // namespace ui
