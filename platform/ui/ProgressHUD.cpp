/*
 * Covers its superview with a clear view holding a centred dark panel that stacks an indicator or
 * custom view, a label and details. Changes of mode, text or custom view go through refreshParts,
 * which brings the parts in line with the state and lays them out; fonts, margin and offsets only
 * ask for a new layout. show and hide each cancel the pending timers first, so the latest call
 * wins, and each hide ends in finishHide, at once or from the run loop.
 */
#include "platform/ui/ProgressHUD.h"

#include <algorithm>

#include "platform/ui/ViewDump.h"

namespace ui {

ProgressHUD::ProgressHUD(View& view) : ProgressHUD(view.bounds()) {}

ProgressHUD::ProgressHUD(const Rect& frame) : View(frame) {
    setBackgroundColor(std::nullopt);
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Starts transparent and hidden; nothing appears, and the spinner stays still, until show is
    // called.
    setAlpha(0);
    setHidden(true);
    panel_ = std::make_shared<View>();
    panel_->setBackgroundColor(Color::black().withAlpha(0.8));
    panel_->setCornerRadius(10);
    spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
    spinner_->setHidesWhenStopped(true);
    label_ = std::make_shared<Label>();
    label_->setFont(Font::boldSystemFont(16));
    label_->setTextColor(Color::whiteColor());
    label_->setTextAlignment(TextAlignment::Center);
    details_ = std::make_shared<Label>();
    details_->setFont(Font::boldSystemFont(12));
    details_->setTextColor(Color::whiteColor());
    details_->setTextAlignment(TextAlignment::Center);
    details_->setNumberOfLines(0);
    panel_->addSubview(spinner_);
    panel_->addSubview(label_);
    panel_->addSubview(details_);
    addSubview(panel_);
    refreshParts();
}

ProgressHUD::~ProgressHUD() { cancelTimers(); }

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(View& view, bool animated) {
    auto hud = std::make_shared<ProgressHUD>(view);
    view.addSubview(hud);
    hud->show(animated);
    return hud;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::allHUDsForView(const View& view) {
    return view.subviewsOfType<ProgressHUD>();
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const View& view) {
    auto all = allHUDsForView(view);
    return all.empty() ? nullptr : all.back();
}

bool ProgressHUD::hideHUDForView(View& view, bool animated) {
    auto hud = HUDForView(view);
    if (!hud) return false;
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

int ProgressHUD::hideAllHUDsForView(View& view, bool animated) {
    // The list is a copy that holds the HUDs, so those removed from the view during the loop
    // neither disturb it nor die too early.
    auto all = allHUDsForView(view);
    for (auto& hud : all) {
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(animated);
    }
    return static_cast<int>(all.size());
}

// Zero stands for no timer, so the ids are reset here and also by each task as it starts to run.
void ProgressHUD::cancelTimers() {
    auto& loop = foundation::RunLoop::main();
    if (delayTask_) loop.cancel(delayTask_);
    if (hideTask_) loop.cancel(hideTask_);
    delayTask_ = 0;
    hideTask_ = 0;
}

void ProgressHUD::show(bool animated) {
    // Without this, a hide still waiting from before would hide the HUD again after it has been
    // shown.
    cancelTimers();
    // Must come before refreshParts, which starts the spinner only while showing_ is set.
    showing_ = true;
    setHidden(false);
    if (superview()) setFrame(superview()->bounds());
    refreshParts();
    if (animated)
        View::animate(kAnimationDuration, [this] { setAlpha(1); });
    else
        setAlpha(1);
}

void ProgressHUD::hide(bool animated) {
    cancelTimers();
    showing_ = false;
    setAlpha(0);
    if (!animated) {
        finishHide();
        return;
    }
    // The task holds a weak reference, so a waiting timer doesn't keep a discarded HUD alive.
    // Until it runs, the view is transparent but not yet hidden or removed.
    std::weak_ptr<View> weak = weak_from_this();
    hideTask_ = foundation::RunLoop::main().schedule(kAnimationDuration, [weak] {
        if (auto self = std::static_pointer_cast<ProgressHUD>(weak.lock())) {
            self->hideTask_ = 0;
            self->finishHide();
        }
    });
}

void ProgressHUD::hide(bool animated, double afterDelay) {
    // A second delayed hide replaces the first instead of adding to it, and a hide already under
    // way is put off until the new delay has passed.
    cancelTimers();
    std::weak_ptr<View> weak = weak_from_this();
    delayTask_ = foundation::RunLoop::main().schedule(afterDelay, [weak, animated] {
        if (auto self = std::static_pointer_cast<ProgressHUD>(weak.lock())) {
            // Cleared first because hide cancels the timers, and this one is already running.
            self->delayTask_ = 0;
            self->hide(animated);
        }
    });
}

void ProgressHUD::finishHide() {
    // Removal from the superview may drop the last reference, and the members are still needed for
    // the completion block.
    auto keep = weak_from_this().lock();
    setHidden(true);
    spinner_->stopAnimating();
    if (removeOnHide_) removeFromSuperview();
    if (completionBlock) {
        // Runs a copy, so the block may replace or clear completionBlock while it is executing. By
        // then the HUD is hidden and, if asked for, out of its superview.
        auto block = completionBlock;
        block();
    }
}

void ProgressHUD::setMode(ProgressHUDMode mode) {
    mode_ = mode;
    refreshParts();
}

void ProgressHUD::setLabelText(const std::string& text) {
    label_->setText(text);
    refreshParts();
}

void ProgressHUD::setLabelFont(const Font& font) {
    label_->setFont(font);
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelText(const std::string& text) {
    details_->setText(text);
    refreshParts();
}

void ProgressHUD::setDetailsLabelFont(const Font& font) {
    details_->setFont(font);
    setNeedsLayout();
}

void ProgressHUD::setCustomView(ViewPtr view) {
    // The old view is taken out only while it is still in the panel; if it has since been moved
    // elsewhere it stays there.
    if (customView_ && customView_->superview() == panel_.get()) customView_->removeFromSuperview();
    customView_ = std::move(view);
    refreshParts();
}

void ProgressHUD::setProgress(float progress) { progress_ = std::clamp(progress, 0.0f, 1.0f); }

void ProgressHUD::setMargin(double margin) {
    margin_ = margin;
    setNeedsLayout();
}

void ProgressHUD::setXOffset(double x) {
    xOffset_ = x;
    setNeedsLayout();
}

void ProgressHUD::setYOffset(double y) {
    yOffset_ = y;
    setNeedsLayout();
}

// Safe to repeat, as it derives everything from the current mode, texts and showing_ instead of
// from what changed. The custom view is in the panel only in CustomView mode, below the labels,
// and empty texts hide their labels.
void ProgressHUD::refreshParts() {
    const bool spins = mode_ == ProgressHUDMode::Indeterminate;
    if (spins && showing_)
        spinner_->startAnimating();
    else
        spinner_->stopAnimating();
    spinner_->setHidden(!spins);
    if (customView_) {
        const bool custom = mode_ == ProgressHUDMode::CustomView;
        if (custom && customView_->superview() != panel_.get()) panel_->insertSubview(customView_, 0);
        if (!custom && customView_->superview() == panel_.get()) customView_->removeFromSuperview();
    }
    label_->setHidden(label_->text().empty());
    details_->setHidden(details_->text().empty());
    setNeedsLayout();
    layoutIfNeeded();
}

void ProgressHUD::didMoveToSuperview() {
    if (superview()) setFrame(superview()->bounds());
}

void ProgressHUD::layoutSubviews() {
    // The panel's content, stacked: the indicator (or custom view), the label, the details.
    const double maxWidth = std::max(0.0, width() - 4 * margin_);
    Size top{0, 0};
    View* topView = nullptr;
    if (mode_ == ProgressHUDMode::Indeterminate) {
        topView = spinner_.get();
        top = spinner_->intrinsicContentSize();
    } else if (mode_ == ProgressHUDMode::CustomView && customView_) {
        topView = customView_.get();
        top = customView_->frame().size();
    } else if (mode_ == ProgressHUDMode::Determinate || mode_ == ProgressHUDMode::AnnularDeterminate) {
        top = {37, 37};
    }
    Size label{0, 0};
    if (!label_->text().empty()) {
        label = label_->intrinsicContentSize();
        label.width = std::min(label.width, maxWidth);
    }
    Size details{0, 0};
    if (!details_->text().empty()) {
        details.width = std::min(details_->intrinsicContentSize().width, maxWidth);
        // The details wrap, so their height depends on the width and can only be asked for once
        // that is cut to the limit.
        details.height = details_->intrinsicHeightForWidth(details.width);
    }
    const double gap = 4;
    double contentW = std::max({top.width, label.width, details.width});
    double contentH = top.height;
    // The gap goes only between parts that are present. A top of 37 and a label of 20 give 37 + 4
    // + 20 = 61, while a label alone gives 20.
    if (label.height > 0) contentH += (contentH > 0 ? gap : 0) + label.height;
    if (details.height > 0) contentH += (contentH > 0 ? gap : 0) + details.height;
    const double pw = contentW + 2 * margin_;
    const double ph = contentH + 2 * margin_;
    // Centred first, then moved by the offsets, so positive values shift the panel right and down.
    panel_->setFrame({(width() - pw) / 2 + xOffset_, (height() - ph) / 2 + yOffset_, pw, ph});
    double y = margin_;
    if (topView) topView->setFrame({(pw - top.width) / 2, y, top.width, top.height});
    y += top.height;
    if (label.height > 0) {
        // y beyond the margin means something lies above, the same gap rule as in the height sum;
        // the two must change together or the parts no longer fit the panel.
        if (y > margin_) y += gap;
        label_->setFrame({(pw - label.width) / 2, y, label.width, label.height});
        y += label.height;
    }
    if (details.height > 0) {
        if (y > margin_) y += gap;
        details_->setFrame({(pw - details.width) / 2, y, details.width, details.height});
    }
}

void ProgressHUD::describe(std::string& out) const {
    View::describe(out);
    switch (mode_) {
    case ProgressHUDMode::Indeterminate: out += " mode=indeterminate"; break;
    case ProgressHUDMode::Determinate:
    case ProgressHUDMode::AnnularDeterminate: out += " mode=progress progress=" + dump::number(progress_); break;
    case ProgressHUDMode::CustomView: out += " mode=custom"; break;
    case ProgressHUDMode::Text: out += " mode=text"; break;
    }
}

}  // namespace ui
