#pragma once
// An item of a toolbar or navigation bar: a title or image button, a custom view, or a space.
// A bar shows the item's view(): the custom view, or a system-type button made for the item that
// runs the item's action on touch up inside. A flexible space takes a share of a toolbar's spare
// width; a fixed space takes `width`.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/BarItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace ui {

class Button;

enum class BarButtonItemStyle { Plain, Bordered, Done };

enum class BarButtonSystemItem {
    Done,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Compose,
    Reply,
    Action,
    Organize,
    Bookmarks,
    Search,
    Refresh,
    Stop,
    Camera,
    Trash,
    Play,
    Pause,
    Rewind,
    FastForward,
    Undo,
    Redo,
};

class BarButtonItem : public BarItem, public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem&)>;

    BarButtonItem() = default;
    ~BarButtonItem() override;

    static std::shared_ptr<BarButtonItem> withTitle(const std::string& title,
                                                    BarButtonItemStyle style = BarButtonItemStyle::Plain,
                                                    Action action = {});
    static std::shared_ptr<BarButtonItem> withImage(ImagePtr image,
                                                    BarButtonItemStyle style = BarButtonItemStyle::Plain,
                                                    Action action = {});
    // Done, Cancel, Edit, Save, Undo and Redo carry the titles "完成", "取消", "编辑", "存储",
    // "撤销", "重做"; the others an image named "system_<item>"; the spaces nothing.
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item, Action action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(ViewPtr view);
    static std::shared_ptr<BarButtonItem> flexibleSpace();
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);

    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
    bool isFlexibleSpace() const { return systemItem_ == BarButtonSystemItem::FlexibleSpace; }
    bool isSpace() const { return isFlexibleSpace() || systemItem_ == BarButtonSystemItem::FixedSpace; }
    // A width of its own (0: the view's natural width).
    double width() const { return width_; }
    void setWidth(double width);
    const ViewPtr& customView() const { return customView_; }
    void setCustomView(ViewPtr view);
    const std::optional<Color>& tintColor() const { return tint_; }
    void setTintColor(const std::optional<Color>& color);
    const Action& action() const { return action_; }
    void setAction(Action action) { action_ = std::move(action); }

    // What a tap does: runs the action when the item is enabled.
    void sendAction();

    // The view a bar shows: the custom view, or the item's button; none for spaces.
    ViewPtr view();
    // The natural width of the item in a bar.
    double naturalWidth();

private:
    void updateButton();

    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::optional<BarButtonSystemItem> systemItem_;
    double width_ = 0;
    ViewPtr customView_;
    std::optional<Color> tint_;
    Action action_;
    std::shared_ptr<Button> button_;
};

using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

}  // namespace ui
