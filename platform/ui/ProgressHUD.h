#pragma once
// The progress and toast overlay: a view that covers its superview with a rounded dark panel in
// the middle holding a spinner (or a progress figure, or a custom view) above a label and a
// details label; in text mode the panel holds the labels alone.
//
// show(animated) makes it visible (alpha 1) at once. hide(animated) sets alpha 0 at once and
// finishes kAnimationDuration (0.3 s) later when animated, at once otherwise: the overlay is then
// hidden, leaves its superview when removeFromSuperViewOnHide is on, and the completion runs.
// hide(animated, delay) starts that hide `delay` seconds later. A show cancels a hide that has not
// finished. HUDForView finds the top-most overlay among a view's subviews, shown or not.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

enum class ProgressHUDMode { Indeterminate, Determinate, AnnularDeterminate, CustomView, Text };

class ProgressHUD : public View {
public:
    static constexpr double kAnimationDuration = 0.3;

    // Covers `view`'s bounds (not added to it).
    explicit ProgressHUD(View& view);
    explicit ProgressHUD(const Rect& frame = {});
    ~ProgressHUD() override;

    // Makes an overlay for `view`, adds it on top and shows it.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(View& view, bool animated);
    // Hides the top-most overlay of `view` (which then leaves it). False when it has none.
    static bool hideHUDForView(View& view, bool animated);
    // Hides every overlay of `view` (each then leaves it); answers how many.
    static int hideAllHUDsForView(View& view, bool animated);
    static std::shared_ptr<ProgressHUD> HUDForView(const View& view);
    static std::vector<std::shared_ptr<ProgressHUD>> allHUDsForView(const View& view);

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    // Shown and not hiding.
    bool isShowing() const { return showing_; }

    ProgressHUDMode mode() const { return mode_; }
    void setMode(ProgressHUDMode mode);
    const std::string& labelText() const { return label_->text(); }
    void setLabelText(const std::string& text);
    const Font& labelFont() const { return label_->font(); }
    void setLabelFont(const Font& font);
    const std::string& detailsLabelText() const { return details_->text(); }
    void setDetailsLabelText(const std::string& text);
    const Font& detailsLabelFont() const { return details_->font(); }
    void setDetailsLabelFont(const Font& font);
    const ViewPtr& customView() const { return customView_; }
    void setCustomView(ViewPtr view);
    float progress() const { return progress_; }
    void setProgress(float progress);
    double margin() const { return margin_; }
    void setMargin(double margin);
    double xOffset() const { return xOffset_; }
    void setXOffset(double x);
    double yOffset() const { return yOffset_; }
    void setYOffset(double y);
    double opacity() const { return opacity_; }
    void setOpacity(double opacity) { opacity_ = opacity; }
    bool dimBackground() const { return dim_; }
    void setDimBackground(bool on) { dim_ = on; }
    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool on) { removeOnHide_ = on; }
    // Runs when a hide finishes.
    std::function<void()> completionBlock;

    // The panel and its parts, for readers.
    View& panel() const { return *panel_; }
    Label& label() const { return *label_; }
    Label& detailsLabel() const { return *details_; }
    ActivityIndicatorView& indicator() const { return *spinner_; }

    void layoutSubviews() override;
    void didMoveToSuperview() override;
    void describe(std::string& out) const override;

private:
    void cancelTimers();
    void finishHide();
    void refreshParts();

    ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
    ViewPtr panel_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> details_;
    ViewPtr customView_;
    float progress_ = 0;
    double margin_ = 20;
    double xOffset_ = 0;
    double yOffset_ = 0;
    double opacity_ = 0.8;
    bool dim_ = false;
    bool removeOnHide_ = false;
    bool showing_ = false;
    foundation::RunLoop::TaskId delayTask_ = 0;
    foundation::RunLoop::TaskId hideTask_ = 0;
};

}  // namespace ui
