/*
 * Shows items as a row of buttons and keeps those buttons in step with the items and the
 * selection. setItems builds a button for each item; the button observes its item and copies
 * title, image and enabled state from it in refresh. The selection is held by the bar and pushed
 * to the buttons by setSelectedItem. A tap only runs onSelectItem with the index; the bar does not
 * change the selection itself, which is left to the hook.
 */
#include "platform/ui/TabBar.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/ViewDump.h"

namespace ui {

TabBarItem::TabBarItem(const std::string& title, ImagePtr image, ImagePtr selectedImage)
    : selectedImage_(std::move(selectedImage)) {
    setTitle(title);
    setImage(std::move(image));
}

TabBarItem::TabBarItem(const std::string& title, ImagePtr image, std::int64_t tag) {
    setTitle(title);
    setImage(std::move(image));
    setTag(tag);
}

void TabBarItem::setSelectedImage(ImagePtr image) {
    selectedImage_ = std::move(image);
    changed();
}

void TabBarItem::setBadgeValue(const std::string& badge) {
    badge_ = badge;
    changed();
}

// --- TabBarButton ---

TabBarButton::TabBarButton(std::shared_ptr<TabBarItem> item) : item_(std::move(item)) {
    image_ = std::make_shared<ImageView>();
    label_ = std::make_shared<Label>();
    label_->setFont(Font::systemFont(10));
    label_->setTextAlignment(TextAlignment::Center);
    addSubview(image_);
    addSubview(label_);
    // The callback captures this and the shared item can outlive the button, so the destructor
    // must disconnect it.
    item_->observers().connect(this, [this] { refresh(); });
    refresh();
}

TabBarButton::~TabBarButton() { item_->observers().disconnect(this); }

void TabBarButton::refresh() {
    const bool on = isSelected();
    // An item without a selected image keeps showing its plain one while selected.
    image_->setImage(on && item_->selectedImage() ? item_->selectedImage() : item_->image());
    label_->setText(item_->title());
    label_->setTextColor(on ? tintColor() : TabBar::unselectedItemColor());
    setEnabled(item_->isEnabled());
    setNeedsLayout();
}

void TabBarButton::layoutSubviews() {
    const Size img = image_->image() ? image_->image()->size() : Size{0, 0};
    const double w = width();
    image_->setFrame({(w - img.width) / 2, 4, img.width, img.height});
    const Size t = label_->intrinsicContentSize();
    // The title is centred and never wider than the button, and negative natural sizes count as 0:
    // in a button 80 wide, a title 30 wide starts at 25.
    const double tw = std::min(w, std::max(0.0, t.width));
    label_->setFrame({(w - tw) / 2, height() - std::max(0.0, t.height) - 2, tw, std::max(0.0, t.height)});
}

void TabBarButton::describe(std::string& out) const {
    View::describe(out);
    if (isSelected()) out += " selected";
    if (!item_->badgeValue().empty()) out += " badge=" + dump::quoted(item_->badgeValue());
}

// --- TabBar ---

TabBar::Appearance& TabBar::appearance() {
    static Appearance a;
    // Made once, on the first call. The lambda can use a without capturing it because a is static.
    static const foundation::StateReset reset(
        "ui::TabBar::appearance", [] { a = Appearance(); }, foundation::ProcessState::Stage::Objects);
    return a;
}

void TabBar::resetAppearance() { appearance() = Appearance{}; }

TabBar::TabBar(const Rect& frame) : View(frame) {
    const Appearance& a = appearance();
    if (a.tintColor) setTintColor(a.tintColor);
    barTint_ = a.barTintColor;
    backgroundImage_ = a.backgroundImage;
    selectionImage_ = a.selectionIndicatorImage;
    setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool) {
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    items_ = std::move(items);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto b = std::make_shared<TabBarButton>(items_[i]);
        b->addAction(ControlEvent::TouchUpInside, [this, i](Control&) {
            if (onSelectItem) {
                // Runs a copy, so a hook that replaces onSelectItem, or rebuilds the items and
                // with them this button, does not destroy the function being run.
                auto hook = onSelectItem;
                hook(i);
            }
        });
        addSubview(b);
        buttons_.push_back(std::move(b));
    }
    // The selection survives if its item is also in the new list, and is cleared otherwise.
    bool found = false;
    for (auto& item : items_) found = found || item == selected_;
    if (!found) selected_.reset();
    // Needed even when the selection is unchanged, because the buttons are new and have not been
    // told of it.
    setSelectedItem(selected_);
    setNeedsLayout();
    layoutIfNeeded();
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item) {
    selected_ = item;
    // Items are matched by identity, not by title. The extra test on item means that a null
    // selection leaves all buttons unselected, and an item that is not in the bar is stored but
    // marks none.
    for (auto& b : buttons_) b->setSelected(b->itemPtr() == item && item);
}

TabBarButton* TabBar::buttonAt(std::size_t index) const {
    return index < buttons_.size() ? buttons_[index].get() : nullptr;
}

Size TabBar::sizeThatFits(Size size) const { return {size.width, kHeight}; }

void TabBar::setHidden(bool hidden) {
    if (hidden == isHidden()) return;
    View::setHidden(hidden);
    if (View* up = superview()) up->setNeedsLayout();
}

void TabBar::setFrame(const Rect& frame) {
    // If the superview sets this frame during its own layout, the same frame coming back requests
    // nothing, so the two do not keep triggering each other.
    if (frame == this->frame()) return;
    View::setFrame(frame);
    if (View* up = superview()) up->setNeedsLayout();
}

void TabBar::layoutSubviews() {
    // Also keeps the division below from dividing by zero. Four buttons in a bar 320 wide get 80
    // each, at 0, 80, 160 and 240.
    if (buttons_.empty()) return;
    const double w = width() / static_cast<double>(buttons_.size());
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setFrame({w * static_cast<double>(i), 0, w, height()});
        // Sets the title colours again, so a tint changed since the last refresh shows after
        // layout.
        buttons_[i]->refresh();
    }
}

void TabBar::describe(std::string& out) const {
    View::describe(out);
    if (translucent_) out += " translucent";
    if (barTint_) out += " barTint=" + barTint_->toString();
    if (backgroundImage_) out += " bgImage=" + backgroundImage_->description();
}

}  // namespace ui
