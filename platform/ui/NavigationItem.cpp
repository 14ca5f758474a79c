/*
 * Stores the title, items and back-button settings of one screen and notifies its observers when a
 * setter changes them. The single-item setters wrap their item in a list and go through the list
 * setters, so each side has one place that stores and notifies.
 */
#include "platform/ui/NavigationItem.h"

namespace ui {

void NavigationItem::setTitle(const std::string& title) {
    // Setting an equal title returns early and notifies no one.
    if (title == title_) return;
    title_ = title;
    changed();
}

void NavigationItem::setTitleView(ViewPtr view) {
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItemPtr item, bool animated) {
    std::vector<BarButtonItemPtr> items;
    // A null item leaves the list empty, so passing null clears the side instead of storing a null
    // entry.
    if (item) items.push_back(std::move(item));
    setLeftBarButtonItems(std::move(items), animated);
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItemPtr> items, bool) {
    left_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItemPtr item, bool animated) {
    std::vector<BarButtonItemPtr> items;
    // Null clears this side too.
    if (item) items.push_back(std::move(item));
    setRightBarButtonItems(std::move(items), animated);
}

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItemPtr> items, bool) {
    right_ = std::move(items);
    changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItemPtr item) {
    back_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
    if (hides == hidesBack_) return;
    hidesBack_ = hides;
    changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool on) {
    supplement_ = on;
    changed();
}

}  // namespace ui
