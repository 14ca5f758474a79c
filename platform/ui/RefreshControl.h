#pragma once
// Pull-to-refresh controls of a scroll view (a table view): a header above the content and a
// footer below it, each 54 points high, with a state label and a spinner.
//
// Header: while the user drags the content down so far that the whole header shows (offset y at
// most −(top inset + 54)), the state is Pulling; letting go there starts refreshing. Footer: the
// same when the user drags the content up so far that the whole footer shows below the end of the
// content (or of the viewport, for content shorter than it). Refreshing adds the control's height
// to the scroll view's top (bottom) inset (a footer under short content also the gap above it, so
// the view rests within its insets), brings the control into view and runs the callback once;
// pulls during refreshing start nothing. endRefreshing takes the inset back.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ui {

class RefreshControl : public View, public ScrollViewDelegate {
public:
    enum class State { Idle, Pulling, Refreshing };
    using Callback = std::function<void()>;
    static constexpr double kHeight = 54;

    ~RefreshControl() override;

    State state() const { return state_; }
    bool isRefreshing() const { return state_ == State::Refreshing; }
    // Starts refreshing as a pull would (the callback runs).
    void beginRefreshing();
    void endRefreshing();
    // Takes the control off its scroll view.
    void remove();
    ScrollView* scrollView() const;

    // Drags the scroll view past the control and lets go, as the user does; the content comes to
    // rest at once.
    void pull();
    // The same, the scroll view dragged by `drag` (a finger); false when it did not drag.
    bool pull(const std::function<bool(ScrollView&, Point)>& drag);

    Label& stateLabel() const { return *label_; }
    ActivityIndicatorView& indicator() const { return *spinner_; }

    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point& targetOffset) override;
    void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) override;
    void willMoveToSuperview(View* newSuperview) override;
    void layoutSubviews() override;
    void describe(std::string& out) const override;

protected:
    RefreshControl(Callback callback, bool header);
    static void install(ScrollView& scrollView, const std::shared_ptr<RefreshControl>& control);

private:
    void setState(State state);
    void place();
    // How far the content is pulled past its edge on this control's side.
    double overshoot(ScrollView& sv) const;
    double footerTop(ScrollView& sv) const;

    Callback callback_;
    bool header_;
    State state_ = State::Idle;
    Point lastTarget_;
    double footerInset_ = 0;  // what a refreshing footer added to the bottom inset
    std::shared_ptr<Label> label_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
};

class RefreshHeader : public RefreshControl {
public:
    explicit RefreshHeader(Callback callback) : RefreshControl(std::move(callback), true) {}
    // Adds a header to the scroll view (which owns it); a header already there is removed.
    static std::shared_ptr<RefreshHeader> attach(ScrollView& scrollView, Callback callback);
    // The scroll view's header, if any.
    static std::shared_ptr<RefreshHeader> of(const ScrollView& scrollView);
};

class RefreshFooter : public RefreshControl {
public:
    explicit RefreshFooter(Callback callback) : RefreshControl(std::move(callback), false) {}
    static std::shared_ptr<RefreshFooter> attach(ScrollView& scrollView, Callback callback);
    static std::shared_ptr<RefreshFooter> of(const ScrollView& scrollView);
};

}  // namespace ui
