/*
 * Builds bar items and the views that stand for them in a bar. A button is made the first time
 * view() needs one; from then on updateButton copies the item's title, image, enabled state, tint,
 * style and width onto it. Taps travel back from the button through a weak reference to
 * sendAction. The item should be owned by a shared_ptr, as the factories arrange, because that
 * weak reference comes from weak_from_this.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Button.h"

namespace ui {

BarButtonItem::~BarButtonItem() {
    // Something else may still hold the button after the item is gone, so its actions are detached
    // here.
    if (button_) button_->removeActions(ControlEvent::AllEvents);
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(const std::string& title, BarButtonItemStyle style,
                                                        Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->setTitle(title);
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(ImagePtr image, BarButtonItemStyle style, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->setImage(std::move(image));
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem system, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->systemItem_ = system;
    item->action_ = std::move(action);
    using S = BarButtonSystemItem;
    // At most one of the two is set. Done and Save get a title and the Done style, Add gets a 22 x
    // 22 image and stays Plain, and the spaces get neither.
    const char* title = nullptr;
    const char* image = nullptr;
    switch (system) {
    case S::Done:
        title = "完成";
        item->style_ = BarButtonItemStyle::Done;
        break;
    case S::Cancel: title = "取消"; break;
    case S::Edit: title = "编辑"; break;
    case S::Save:
        title = "存储";
        item->style_ = BarButtonItemStyle::Done;
        break;
    case S::Undo: title = "撤销"; break;
    case S::Redo: title = "重做"; break;
    case S::FlexibleSpace:
    case S::FixedSpace: break;
    case S::Add: image = "system_add"; break;
    case S::Compose: image = "system_compose"; break;
    case S::Reply: image = "system_reply"; break;
    case S::Action: image = "system_action"; break;
    case S::Organize: image = "system_organize"; break;
    case S::Bookmarks: image = "system_bookmarks"; break;
    case S::Search: image = "system_search"; break;
    case S::Refresh: image = "system_refresh"; break;
    case S::Stop: image = "system_stop"; break;
    case S::Camera: image = "system_camera"; break;
    case S::Trash: image = "system_trash"; break;
    case S::Play: image = "system_play"; break;
    case S::Pause: image = "system_pause"; break;
    case S::Rewind: image = "system_rewind"; break;
    case S::FastForward: image = "system_fastforward"; break;
    }
    if (title) item->setTitle(title);
    if (image) item->setImage(std::make_shared<Image>(image, Size{22, 22}));
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(ViewPtr view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
    return withSystemItem(BarButtonSystemItem::FlexibleSpace);
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width) {
    auto item = withSystemItem(BarButtonSystemItem::FixedSpace);
    item->width_ = width;
    return item;
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    style_ = style;
    // The button is brought up to date before changed() is called, so code reacting to the change
    // can measure the new look.
    updateButton();
    changed();
}

void BarButtonItem::setWidth(double width) {
    width_ = width;
    changed();
}

void BarButtonItem::setCustomView(ViewPtr view) {
    customView_ = std::move(view);
    changed();
}

void BarButtonItem::setTintColor(const std::optional<Color>& color) {
    tint_ = color;
    updateButton();
    changed();
}

void BarButtonItem::sendAction() {
    if (!isEnabled() || !action_) return;
    // The action may drop the last reference to this item or call setAction. Holding the item and
    // running a copy of the action keeps both valid until it returns.
    auto keep = weak_from_this().lock();
    auto action = action_;
    action(*this);
}

ViewPtr BarButtonItem::view() {
    if (customView_) return customView_;
    if (isSpace()) return nullptr;
    if (!button_) {
        button_ = std::make_shared<Button>(ButtonType::System);
        // The item owns the button and the button owns this callback, so a strong capture would
        // form a cycle and neither would be freed.
        std::weak_ptr<BarButtonItem> weak = weak_from_this();
        button_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto self = weak.lock()) self->sendAction();
        });
        // The button follows later changes of the item.
        observers().connect(button_.get(), [this] { updateButton(); });
    }
    updateButton();
    return button_;
}

void BarButtonItem::updateButton() {
    // Until view() has made a button there is nothing to update; view() calls this again once it
    // exists.
    if (!button_) return;
    button_->setTitle(title().empty() ? std::nullopt : std::optional<std::string>(title()));
    button_->setImage(image());
    button_->setEnabled(isEnabled());
    button_->setTintColor(tint_);
    button_->titleLabel().setFont(style_ == BarButtonItemStyle::Done ? Font::boldSystemFont(17) : Font::systemFont(17));
    // Measured after title, image and font are set, since the size depends on them. The position
    // is kept and the height is fixed at 30: with width_ 0 and a measured width of 41 the button
    // is 41 x 30, with width_ 60 it is 60 x 30.
    const Size s = button_->intrinsicContentSize();
    button_->setFrame({button_->left(), button_->top(), width_ > 0 ? width_ : std::max(0.0, s.width), 30});
}

// A flexible space reports 0 because its share of spare width is not known here. For a title or
// image item this calls view(), so asking for the width can create the button. A custom view 50
// wide gives 50, or 80 when width_ is 80.
double BarButtonItem::naturalWidth() {
    if (isFlexibleSpace()) return 0;
    if (systemItem_ == BarButtonSystemItem::FixedSpace) return width_;
    if (customView_) return width_ > 0 ? width_ : customView_->width();
    ViewPtr v = view();
    return v ? v->width() : 0;
}

}  // namespace ui
