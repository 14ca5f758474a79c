#pragma once
// The common part of bar button items, tab bar items and navigation items: a title, an image,
// a tag, the enabled state, and the bars that show the item, told when it changes.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Image.h"

namespace ui {

// Callbacks of the bars that show an item, keyed by the bar.
class ItemObservers {
public:
    void connect(const void* owner, std::function<void()> callback);
    void disconnect(const void* owner);
    void notify() const;

private:
    std::vector<std::pair<const void*, std::function<void()>>> slots_;
};

class BarItem {
public:
    virtual ~BarItem() = default;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    ItemObservers& observers() { return observers_; }

protected:
    void changed() { observers_.notify(); }

private:
    std::string title_;
    ImagePtr image_;
    std::int64_t tag_ = 0;
    bool enabled_ = true;
    ItemObservers observers_;
};

}  // namespace ui
