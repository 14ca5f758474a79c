#pragma once
// What a navigation bar shows for one view controller: the title (or a title view), the left and
// right items, and the back item that the next controller's bar shows to return here.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/BarItem.h"
#include "platform/ui/View.h"

namespace ui {

class NavigationItem {
public:
    NavigationItem() = default;
    explicit NavigationItem(std::string title) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const ViewPtr& titleView() const { return titleView_; }
    void setTitleView(ViewPtr view);

    // The first left (right) item; setting one replaces all.
    BarButtonItemPtr leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    void setLeftBarButtonItem(BarButtonItemPtr item, bool animated = false);
    const std::vector<BarButtonItemPtr>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<BarButtonItemPtr> items, bool animated = false);
    BarButtonItemPtr rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setRightBarButtonItem(BarButtonItemPtr item, bool animated = false);
    // The first is the right-most.
    const std::vector<BarButtonItemPtr>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<BarButtonItemPtr> items, bool animated = false);

    // Shown by the bar of the controller above this one; none: a back button titled after this
    // item's title (or "返回" when that is empty).
    const BarButtonItemPtr& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(BarButtonItemPtr item);
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool hides, bool animated = false);
    // Left items show beside the back button instead of replacing it.
    bool leftItemsSupplementBackButton() const { return supplement_; }
    void setLeftItemsSupplementBackButton(bool on);

    ItemObservers& observers() { return observers_; }

private:
    void changed() { observers_.notify(); }

    std::string title_;
    ViewPtr titleView_;
    std::vector<BarButtonItemPtr> left_;
    std::vector<BarButtonItemPtr> right_;
    BarButtonItemPtr back_;
    bool hidesBack_ = false;
    bool supplement_ = false;
    ItemObservers observers_;
};

using NavigationItemPtr = std::shared_ptr<NavigationItem>;

}  // namespace ui
