/*
 * Stores a bar item's title, image and enabled state, and tells connected bars through their
 * callbacks when a setter brings in a different value. Setting an equal value returns early and
 * notifies nobody.
 */
#include "platform/ui/BarItem.h"

#include <algorithm>

namespace ui {

void ItemObservers::connect(const void* owner, std::function<void()> callback) {
    // An owner has one slot at most: connecting again replaces its callback, which then runs last.
    disconnect(owner);
    slots_.emplace_back(owner, std::move(callback));
}

void ItemObservers::disconnect(const void* owner) {
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [&](const auto& s) { return s.first == owner; }),
                 slots_.end());
}

void ItemObservers::notify() const {
    auto copy = slots_;  // a callback may disconnect
    for (auto& s : copy) s.second();
}

void BarItem::setTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    changed();
}

void BarItem::setImage(ImagePtr image) {
    if (sameImage(image, image_)) return;
    image_ = std::move(image);
    changed();
}

void BarItem::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    changed();
}

}  // namespace ui
