#pragma once
// A horizontally paging scroll view that shows a list of items one page each, wraps endlessly in
// both directions and turns to the next item on a repeating timer. For count items it holds
// count + 2 pages: page 0 repeats the last item and page count + 1 the first, so that a wrap is a
// jump between identical pages; the view never rests on the copies. It knows nothing of the
// items: the fetch block builds one page view per item index and the move block hears the index
// of the item at rest (twice in a row after a wrap). A count of 0 shows no pages and the timer's
// ticks do nothing. Make it with std::make_shared.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/foundation/Timer.h"
#include "platform/ui/ScrollView.h"

class ZRScrollView : public ui::ScrollView, private ui::ScrollViewDelegate {
public:
    using FetchBlock = std::function<std::shared_ptr<ui::View>(std::int64_t index)>;
    using MoveBlock = std::function<void(std::int64_t index)>;

    // Paging on, its own scroll delegate; lays out no page and starts no timer.
    ZRScrollView(const ui::Rect& frame, double animationDuration, FetchBlock fetchBlock, MoveBlock moveBlock);
    ~ZRScrollView() override;

    // Replaces every page with new ones for `count` items and rests on the first item (the move
    // block hears 0). A running timer keeps running.
    void configureForScrollView(std::size_t count);
    // (Re)starts the repeating timer; each tick runs show(). While the view is out of the window
    // (a screen presented or pushed over its own) the timer waits, and a full period after its
    // return it turns again.
    void startSlide();
    // Scrolls, animated, one page to the right of the page last found.
    void show();
    // A tick's turn changes nothing on show, and the turn of the scroll's end it begins (with what
    // the move block changes) nothing drawn outside `area`: a window paints again only that.
    void confineTicksTo(std::weak_ptr<ui::View> area) { tickArea_ = std::move(area); }

    std::size_t currentPageIndex() const { return currentPageIndex_; }
    std::size_t totalPageCount() const { return totalPageCount_; }
    const std::vector<std::shared_ptr<ui::View>>& contentViews() const { return contentViews_; }
    const std::shared_ptr<foundation::Timer>& animationTimer() const { return animationTimer_; }
    double animationDuration() const { return animationDuration_; }

private:
    void didMoveToWindow() override;
    // The page test and the wrap, on every change of the offset.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    // Moves the next tick to a full period after the drag begins.
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    FetchBlock fetchBlock_;
    MoveBlock moveBlock_;
    std::size_t currentPageIndex_ = 0;
    std::size_t totalPageCount_ = 0;
    std::vector<std::shared_ptr<ui::View>> contentViews_;
    std::shared_ptr<foundation::Timer> animationTimer_;
    double animationDuration_ = 0;
    bool covered_ = false;  // out of the window it was in: the timer waits
    std::weak_ptr<ui::View> tickArea_;
};
