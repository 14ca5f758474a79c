/*
 * Lays out the item pages with a copy at either end, then lets each change of the offset drive the
 * rest. Whether a drag, the timer or configureForScrollView() moves the view,
 * scrollViewDidScroll() records the page reached, jumps off a copy and tells the move block. The
 * timer only calls show(), which aims one page past the recorded one. The recorded index counts
 * pages, not items: item 0 rests at index 1.
 */
#include "shell/ZRScrollView.h"

#include <cmath>
#include <optional>

#include "platform/ui/ConfinedChange.h"
#include "platform/ui/WeakRef.h"

ZRScrollView::ZRScrollView(const ui::Rect& frame, double animationDuration, FetchBlock fetchBlock, MoveBlock moveBlock)
    : ui::ScrollView(frame),
      fetchBlock_(std::move(fetchBlock)),
      moveBlock_(std::move(moveBlock)),
      animationDuration_(animationDuration) {
    setPagingEnabled(true);
    setDelegate(ui::WeakRef<ui::ScrollViewDelegate>(static_cast<ui::ScrollViewDelegate*>(this)));
}

ZRScrollView::~ZRScrollView() {
    // The tick holds the view only weakly, so nothing but this call stops a repeating timer when
    // the view goes.
    if (animationTimer_) animationTimer_->invalidate();
}

void ZRScrollView::configureForScrollView(std::size_t count) {
    contentViews_.clear();
    const auto old = subviews();
    for (const auto& view : old) view->removeFromSuperview();
    totalPageCount_ = count;

    const double w = width();
    const double h = height();
    if (count == 0) {
        currentPageIndex_ = 0;
        setContentSize({0, h});
        setContentOffset({0, 0});
        return;
    }
    for (std::size_t page = 0; page <= count + 1; ++page) {
        // For 3 items, pages 0 to 4 show items 2, 0, 1, 2, 0.
        const std::size_t item = page == 0 ? count - 1 : page == count + 1 ? 0 : page - 1;
        auto view = fetchBlock_ ? fetchBlock_(static_cast<std::int64_t>(item)) : nullptr;
        // An item without a view leaves its page blank but keeps its place. contentViews_ is then
        // shorter than count + 2, and its positions no longer match page numbers.
        if (!view) continue;
        view->setFrame({static_cast<double>(page) * w, 0, w, h});
        addSubview(view);
        contentViews_.push_back(std::move(view));
    }
    setContentSize({static_cast<double>(count + 2) * w, h});
    // Resting on the first item already moves nothing, so run the page test directly.
    if (contentOffset() == ui::Point{w, 0})
        scrollViewDidScroll(*this);
    else
        setContentOffset({w, 0});
}

void ZRScrollView::startSlide() {
    if (animationTimer_) animationTimer_->invalidate();
    auto weak = ui::weakSelf(this);
    animationTimer_ = foundation::Timer::scheduledTimer(animationDuration_, true, [weak](foundation::Timer&) {
        auto self = weak.lock();
        if (!self) return;
        auto& banner = static_cast<ZRScrollView&>(*self);
        // A tick only begins the scroll to the next page, which changes the banner when it ends.
        std::optional<ui::ConfinedChange> confined;
        if (auto area = banner.tickArea_.lock()) confined.emplace(area, ui::ConfinedChange::MotionsOnly{});
        banner.show();
    });
    // A slide started while the view is out of its window has to wait too; didMoveToWindow() acts
    // only on a change and would not pause this new timer.
    if (covered_) animationTimer_->pauseTimer();
}

void ZRScrollView::didMoveToWindow() {
    ui::ScrollView::didMoveToWindow();
    const bool covered = window() == nullptr;
    if (covered == covered_) return;
    covered_ = covered;
    if (!animationTimer_ || !animationTimer_->isValid()) return;
    if (covered) {
        animationTimer_->pauseTimer();
    } else {
        animationTimer_->resumeTimerAfterTimeInterval(animationDuration_);
    }
}

void ZRScrollView::show() {
    if (totalPageCount_ == 0) return;
    // From the last of 3 items (page 3) this scrolls on to page 4, the copy of the first, and the
    // page test then jumps to page 1.
    setContentOffset({static_cast<double>(currentPageIndex_ + 1) * width(), 0}, true);
}

void ZRScrollView::scrollViewDidScroll(ui::ScrollView&) {
    // Whole points are compared, so at width 320 an offset of 640.5 counts as page 2. The zero
    // test below also guards the remainder and the division.
    const auto x = static_cast<std::int64_t>(std::trunc(contentOffset().x));
    const auto w = static_cast<std::int64_t>(std::trunc(width()));
    if (w == 0 || x % w != 0) return;  // between pages
    const std::int64_t page = x / w;
    const auto count = static_cast<std::int64_t>(totalPageCount_);
    if (count == 0 || page < 0 || page > count + 1) return;
    currentPageIndex_ = static_cast<std::size_t>(page);
    std::int64_t item = page - 1;
    if (page == 0) {
        // This jump runs the page test again from within, which sets currentPageIndex_ to the real
        // page and calls the move block once before the call below does.
        setContentOffset({static_cast<double>(count) * width(), 0});
        item = count - 1;
    } else if (page == count + 1) {
        setContentOffset({width(), 0});
        item = 0;
    }
    if (moveBlock_) moveBlock_(item);
}

void ZRScrollView::scrollViewWillBeginDragging(ui::ScrollView&) {
    if (animationTimer_) animationTimer_->resumeTimerAfterTimeInterval(animationDuration_);
}
