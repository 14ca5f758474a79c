#pragma once
// A bar of items, 44 points high. Layout: items side by side, 16 points from each edge and 8
// points apart where no flexible space stands between them; a fixed-width item takes its width
// (a button its natural width, a custom view its own width), and the spare width is shared
// equally by the flexible spaces. Items are centred vertically.
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/View.h"

namespace ui {

class Toolbar : public View {
public:
    static constexpr double kHeight = 44;
    static constexpr double kEdgeMargin = 16;
    static constexpr double kItemGap = 8;

    explicit Toolbar(const Rect& frame = {});
    ~Toolbar() override;

    const std::vector<BarButtonItemPtr>& items() const { return items_; }
    void setItems(std::vector<BarButtonItemPtr> items, bool animated = false);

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
    const ImagePtr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(ImagePtr image) { backgroundImage_ = std::move(image); }

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void describe(std::string& out) const override;

private:
    void rebuild();

    std::vector<BarButtonItemPtr> items_;
    std::vector<ViewPtr> views_;  // per item; none for spaces
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    std::optional<Color> barTint_;
    ImagePtr backgroundImage_;
};

}  // namespace ui
