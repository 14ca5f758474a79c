#pragma once
// The bottom share sheet: over a black 0.2 dim covering the main screen, a grey translucent panel
// slides up in 0.25 s with a title, image buttons four to a row with a label under each, and a
// cancel button. An image button tells the delegate its index, the cancel button tells it the
// sheet was cancelled, a tap on the dim closes silently; then the panel slides down in 0.25 s
// while the sheet fades, and the sheet leaves its superview. The delegate is held weakly: one
// that has gone is not told. Make it with std::make_shared.
//
// Rows after the first: each further row of four sits 85 points below the one before it (buttons
// and labels alike), and the button area grows by 85 points a row so that their buttons take taps.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "shell/ZRActivityViewDelegate.h"

class ZRActivityView : public ui::View {
public:
    static constexpr double kSlideDuration = 0.25;

    // The plain view; builds no content.
    explicit ZRActivityView(const ui::Rect& frame);
    // Builds the sheet over the main screen's bounds and starts the panel's slide up. Any text or
    // list may be none; an empty title still counts as a title.
    ZRActivityView(const std::optional<std::string>& title, std::weak_ptr<ZRActivityViewDelegate> delegate,
                   const std::optional<std::string>& cancelButtonTitle,
                   const std::optional<std::vector<std::string>>& ShareButtonTitles,
                   const std::optional<std::vector<std::string>>& withShareButtonImagesName);

    std::shared_ptr<ZRActivityViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZRActivityViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::View>& backGroundView() const { return backGroundView_; }
    const std::shared_ptr<ui::View>& shareBtnBackView() const { return shareBtnBackView_; }
    bool isHadTitle() const { return isHadTitle_; }
    bool isHadShareButton() const { return isHadShareButton_; }
    bool isHadCancelButton() const { return isHadCancelButton_; }
    std::int64_t postionIndexNumber() const { return postionIndexNumber_; }
    double sheetHeight() const { return sheetHeight_; }

    // Adds the sheet to the overlay host's root view (OverlayHost); `view` is used only while no
    // host is installed.
    void showInView(ui::View& view);
    // Slides the panel down and fades the sheet over 0.25 s, then removes it; tells nobody.
    void tappedCancel();
    // The action of every button of the sheet: tells the delegate, then closes.
    void didClickOnImageIndex(ui::Button& button);

    // Building steps. The share factories take the 1-based row first, then the 1-based column.
    void creatButtonsWithTitle(const std::optional<std::string>& title,
                               const std::optional<std::string>& cancelButtonTitle,
                               const std::optional<std::vector<std::string>>& shareButtonTitles,
                               const std::optional<std::vector<std::string>>& withShareButtonImagesName);
    std::shared_ptr<ui::Label> creatTitleLabelWith(const std::string& title);
    std::shared_ptr<ui::Button> creatShareButtonWithColumn(std::int64_t row, std::int64_t column);
    std::shared_ptr<ui::Label> creatShareLabelWithColumn(std::int64_t row, std::int64_t column);
    std::shared_ptr<ui::Button> creatCancelButtonWith(const std::string& title);

private:
    void tappedBackGroundView() {}

    std::weak_ptr<ZRActivityViewDelegate> delegate_;
    std::shared_ptr<ui::View> backGroundView_;
    std::shared_ptr<ui::View> shareBtnBackView_;
    bool isHadTitle_ = false;
    bool isHadShareButton_ = false;
    bool isHadCancelButton_ = false;
    std::int64_t postionIndexNumber_ = 0;
    double sheetHeight_ = 0;
};
