#include "platform/ui/RefreshControl.h"

#include <algorithm>

namespace ui {

namespace {
const char* textFor(bool header, RefreshControl::State state) {
    switch (state) {
    case RefreshControl::State::Idle: return header ? "下拉刷新" : "上拉加载";
    case RefreshControl::State::Pulling: return header ? "松开刷新" : "松开加载";
    case RefreshControl::State::Refreshing: return header ? "刷新中…" : "加载中…";
    }
    return "";
}
}  // namespace

RefreshControl::RefreshControl(Callback callback, bool header) : callback_(std::move(callback)), header_(header) {
    label_ = std::make_shared<Label>();
    label_->setFont(Font::systemFont(13));
    label_->setTextAlignment(TextAlignment::Center);
    label_->setTextColor(Color::gray());
    label_->setText(textFor(header_, state_));
    spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
    addSubview(label_);
    addSubview(spinner_);
    setAutoresizingMask(FlexibleWidth);
}

RefreshControl::~RefreshControl() {
    if (auto* sv = dynamic_cast<ScrollView*>(superview())) sv->removeScrollObserver(this);
}

void RefreshControl::install(ScrollView& sv, const std::shared_ptr<RefreshControl>& control) {
    sv.setAlwaysBounceVertical(true);
    sv.addSubview(control);
    sv.addScrollObserver(control.get());
    control->place();
}

std::shared_ptr<RefreshHeader> RefreshHeader::attach(ScrollView& sv, Callback callback) {
    if (auto old = of(sv)) old->remove();
    auto h = std::make_shared<RefreshHeader>(std::move(callback));
    install(sv, h);
    return h;
}

std::shared_ptr<RefreshHeader> RefreshHeader::of(const ScrollView& sv) {
    auto list = sv.subviewsOfType<RefreshHeader>();
    return list.empty() ? nullptr : list.front();
}

std::shared_ptr<RefreshFooter> RefreshFooter::attach(ScrollView& sv, Callback callback) {
    if (auto old = of(sv)) old->remove();
    auto f = std::make_shared<RefreshFooter>(std::move(callback));
    install(sv, f);
    return f;
}

std::shared_ptr<RefreshFooter> RefreshFooter::of(const ScrollView& sv) {
    auto list = sv.subviewsOfType<RefreshFooter>();
    return list.empty() ? nullptr : list.front();
}

ScrollView* RefreshControl::scrollView() const { return dynamic_cast<ScrollView*>(superview()); }

void RefreshControl::remove() {
    if (isRefreshing()) endRefreshing();
    removeFromSuperview();
}

void RefreshControl::willMoveToSuperview(View* newSuperview) {
    if (auto* sv = scrollView(); sv && sv != newSuperview) sv->removeScrollObserver(this);
}

double RefreshControl::footerTop(ScrollView& sv) const {
    const EdgeInsets in = sv.contentInset();
    const double bottomInset = in.bottom - footerInset_;
    return std::max(sv.contentSize().height, sv.height() - in.top - bottomInset);
}

void RefreshControl::place() {
    ScrollView* sv = scrollView();
    if (!sv) return;
    const double y = header_ ? -kHeight : footerTop(*sv);
    setFrame({0, y, sv->width(), kHeight});
}

double RefreshControl::overshoot(ScrollView& sv) const {
    const EdgeInsets in = sv.contentInset();
    const double y = sv.contentOffset().y;
    if (header_) return -(y + in.top);
    return y + sv.height() - in.bottom - footerTop(sv);
}

void RefreshControl::setState(State state) {
    state_ = state;
    label_->setText(textFor(header_, state));
    if (state == State::Refreshing)
        spinner_->startAnimating();
    else
        spinner_->stopAnimating();
}

void RefreshControl::scrollViewDidScroll(ScrollView& sv) {
    place();
    if (isRefreshing() || !sv.isDragging()) return;
    setState(overshoot(sv) >= kHeight ? State::Pulling : State::Idle);
}

void RefreshControl::scrollViewWillEndDragging(ScrollView& sv, Point, Point& target) {
    lastTarget_ = target;
    if (state_ != State::Pulling) return;
    const EdgeInsets in = sv.contentInset();
    target.y = header_ ? -(in.top + kHeight) : footerTop(sv) + in.bottom + kHeight - sv.height();
    lastTarget_ = target;
}

void RefreshControl::scrollViewDidEndDragging(ScrollView&, bool) {
    if (state_ == State::Pulling) beginRefreshing();
}

void RefreshControl::beginRefreshing() {
    if (isRefreshing()) return;
    ScrollView* sv = scrollView();
    if (!sv) return;
    auto keep = weak_from_this().lock();
    place();
    setState(State::Refreshing);
    EdgeInsets in = sv->contentInset();
    if (header_) {
        in.top += kHeight;
        sv->setContentInset(in);
        sv->setContentOffset({sv->contentOffset().x, -in.top});
    } else {
        // Under content shorter than the view the inset also covers the gap down to the footer, so
        // the offset that shows the footer lies within the content and insets.
        const double top = footerTop(*sv);
        const double shown = top + in.bottom + kHeight - sv->height();
        footerInset_ = kHeight + std::max(0.0, top - sv->contentSize().height);
        in.bottom += footerInset_;
        sv->setContentInset(in);
        sv->setContentOffset({sv->contentOffset().x, std::max(-in.top, shown)});
    }
    if (callback_) {
        auto call = callback_;
        call();
    }
}

void RefreshControl::endRefreshing() {
    if (!isRefreshing()) return;
    setState(State::Idle);
    ScrollView* sv = scrollView();
    if (!sv) return;
    EdgeInsets in = sv->contentInset();
    if (header_)
        in.top = std::max(0.0, in.top - kHeight);
    else
        in.bottom = std::max(0.0, in.bottom - footerInset_);
    footerInset_ = 0;
    sv->setContentInset(in);
    const Point lo = sv->minContentOffset();
    const Point hi = sv->maxContentOffset();
    const Point now = sv->contentOffset();
    const Point settled{now.x, std::clamp(now.y, lo.y, hi.y)};
    if (!(settled == now)) sv->setContentOffset(settled);
    place();
}

void RefreshControl::pull() {
    pull([](ScrollView& sv, Point by) {
        sv.beginDragging();
        sv.dragBy(by);
        sv.endDragging({});
        return true;
    });
}

bool RefreshControl::pull(const std::function<bool(ScrollView&, Point)>& drag) {
    ScrollView* sv = scrollView();
    if (!sv) return false;
    auto keep = weak_from_this().lock();
    place();
    const double need = kHeight + 1 - overshoot(*sv);
    if (!drag(*sv, {0, header_ ? need : -need})) return false;
    // The content comes to rest at once.
    if (sv->isDecelerating())
        sv->setContentOffset(
            {lastTarget_.x, std::clamp(lastTarget_.y, sv->minContentOffset().y, sv->maxContentOffset().y)});
    return true;
}

void RefreshControl::layoutSubviews() {
    const double w = width();
    label_->setFrame({0, 0, w, height()});
    spinner_->setFrame({w / 2 - 80, (height() - 20) / 2, 20, 20});
}

void RefreshControl::describe(std::string& out) const {
    View::describe(out);
    out += state_ == State::Refreshing ? " refreshing" : state_ == State::Pulling ? " pulling" : "";
}

}  // namespace ui
