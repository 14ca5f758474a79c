/*
 * Builds and runs a share sheet: a dimmed full-screen view with a panel that slides up from the
 * bottom. The longer constructor lays out title, share buttons, labels and cancel button, with
 * sheetHeight_ as the running y and postionIndexNumber_ as the next button tag, and starts the
 * slide up itself; showInView attaches the view. A button tap goes through didClickOnImageIndex to
 * the delegate and on to tappedCancel, which slides the panel out and detaches the view. A tap on
 * the dimmed area goes straight to tappedCancel, so the delegate hears nothing.
 */
#include "shell/ZRActivityView.h"

#include "platform/foundation/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/OverlayHost.h"

namespace {

constexpr double kButtonSize = 50;
constexpr double kRowPitch = 85;
// The 35-point title with 15 points above and below; its pin in creatButtonsWithTitle uses the
// same 15 and 35.
constexpr double kTitleHeight = 30 + 35;
constexpr double kCancelHeight = 40;

// Columns 1 to 4 start at 12, 87, 162 and 237; the last ends at 287, inside the 300-point button
// area.
double columnLeft(std::int64_t column) { return 75.0 * static_cast<double>(column) - 63; }
double rowOffset(std::int64_t row) { return kRowPitch * static_cast<double>(row - 1); }

// Row and column (both from 1) of the i-th item (from 1), four to a row.
std::int64_t rowOf(std::int64_t i) { return (i + 3) / 4; }
// Item 4 is in row 1, column 4 and item 5 in row 2, column 1. A remainder of 0, as for 4 and 8,
// stands for the last column.
std::int64_t columnOf(std::int64_t i) { return i % 4 == 0 ? 4 : i % 4; }

}  // namespace

// Gives a sheet without panel, buttons or tap handling; for this case tappedCancel checks
// backGroundView_ before using it.
ZRActivityView::ZRActivityView(const ui::Rect& frame) : View(frame) {}

ZRActivityView::ZRActivityView(const std::optional<std::string>& title, std::weak_ptr<ZRActivityViewDelegate> delegate,
                               const std::optional<std::string>& cancelButtonTitle,
                               const std::optional<std::vector<std::string>>& ShareButtonTitles,
                               const std::optional<std::vector<std::string>>& withShareButtonImagesName) {
    const ui::Size screen = foundation::Screen::bounds();
    setFrame({0, 0, screen.width, screen.height});
    setBackgroundColor(ui::Color::black().withAlpha(0.2));
    setUserInteractionEnabled(true);
    addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { tappedCancel(); }));
    delegate_ = std::move(delegate);
    creatButtonsWithTitle(title, cancelButtonTitle, ShareButtonTitles, withShareButtonImagesName);
}

void ZRActivityView::creatButtonsWithTitle(const std::optional<std::string>& title,
                                           const std::optional<std::string>& cancelButtonTitle,
                                           const std::optional<std::vector<std::string>>& shareButtonTitles,
                                           const std::optional<std::vector<std::string>>& imageNames) {
    // Reset first, as the layout below adds to the height and counts tags from 0.
    isHadTitle_ = isHadShareButton_ = isHadCancelButton_ = false;
    sheetHeight_ = 0;
    postionIndexNumber_ = 0;

    const ui::Size screen = foundation::Screen::bounds();
    backGroundView_ = std::make_shared<ui::View>(ui::Rect{0, screen.height, screen.width, 0});
    backGroundView_->setBackgroundColor(ui::Color::rgb255(106, 106, 106, 0.8));
    // A tap on the panel outside the buttons leaves the sheet open.
    backGroundView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { tappedBackGroundView(); }));
    addSubview(backGroundView_);
    ui::View& panel = *backGroundView_;

    if (title) {
        isHadTitle_ = true;
        auto label = creatTitleLabelWith(*title);
        panel.addSubview(label);
        label->pin().left(panel, 30).right(panel, 30).top(panel, 15).height(35);
        sheetHeight_ += kTitleHeight;
    }

    const std::size_t imageCount = imageNames ? imageNames->size() : 0;
    // Rounds up: 4 images give (4 + 3) / 4 = 1 row, 5 give 2.
    const auto rows = static_cast<std::int64_t>((imageCount + 3) / 4);
    if (imageNames) {
        shareBtnBackView_ = std::make_shared<ui::View>();
        shareBtnBackView_->setBackgroundColor(ui::Color::clear());
        panel.addSubview(shareBtnBackView_);
        // 75 for one row (or none), 85 more for each further row.
        const double areaHeight = rows > 1 ? kRowPitch * static_cast<double>(rows) - 10 : 75;
        shareBtnBackView_->pin().size({300, areaHeight}).centerX(panel).top(panel, sheetHeight_);
        if (imageCount > 0) {
            isHadShareButton_ = true;
            for (std::size_t i = 1; i <= imageCount; ++i) {
                const auto n = static_cast<std::int64_t>(i);
                auto button = creatShareButtonWithColumn(rowOf(n), columnOf(n));
                // Tags run from 0 in image order, so the delegate receives the image's index.
                button->setTag(postionIndexNumber_);
                button->addAction(ui::ControlEvent::TouchUpInside,
                                  [this](ui::Control& c) { didClickOnImageIndex(static_cast<ui::Button&>(c)); });
                button->setBackgroundImage(ui::Image::named((*imageNames)[i - 1]));
                shareBtnBackView_->addSubview(button);
                button->pin()
                    .left(*shareBtnBackView_, columnLeft(columnOf(n)))
                    .top(*shareBtnBackView_, 5 + rowOffset(rowOf(n)))
                    .size({kButtonSize, kButtonSize});
                ++postionIndexNumber_;
            }
        }
    }

    // Labels need at least one image: without imageNames there is no shareBtnBackView_ to hold
    // them.
    if (shareButtonTitles && !shareButtonTitles->empty() && imageCount > 0) {
        for (std::size_t i = 1; i <= shareButtonTitles->size(); ++i) {
            const auto n = static_cast<std::int64_t>(i);
            auto label = creatShareLabelWithColumn(rowOf(n), columnOf(n));
            label->setText((*shareButtonTitles)[i - 1]);
            shareBtnBackView_->addSubview(label);
            // With a title the first row's labels end 5 below the 75-point button area; without
            // one they keep their factory frames.
            if (isHadTitle_)
                label->pin()
                    .left(*shareBtnBackView_, columnLeft(columnOf(n)))
                    .top(*shareBtnBackView_, 75 + 5 - 25 + rowOffset(rowOf(n)))
                    .size({kButtonSize, 25});
        }
    }

    if (imageCount > 0) {
        // With a title the first row's labels end at 80 in the button area, within the 85 points
        // of a row. Without one they start at 85 and end at 110, so one row takes 85 + 35 = 120.
        if (isHadTitle_)
            sheetHeight_ += kRowPitch * static_cast<double>(rows);
        else
            sheetHeight_ = kRowPitch * static_cast<double>(rows) + 35;
    }

    if (cancelButtonTitle) {
        isHadCancelButton_ = true;
        auto button = creatCancelButtonWith(*cancelButtonTitle);
        // Cancel takes the tag after the last share button: with 5 images that is 5, and the
        // counter ends at 6.
        button->setTag(postionIndexNumber_);
        button->addAction(ui::ControlEvent::TouchUpInside,
                          [this](ui::Control& c) { didClickOnImageIndex(static_cast<ui::Button&>(c)); });
        panel.addSubview(button);
        button->pin().left(panel, 40).right(panel, 40).top(panel, sheetHeight_).height(kCancelHeight);
        // Below the button come 20 points, or 40 when it stands alone. Title, 5 images and cancel
        // give 65 + 170 + 60 = 295; cancel alone gives 80.
        sheetHeight_ += kCancelHeight + (isHadTitle_ || isHadShareButton_ ? 20 : 40);
        ++postionIndexNumber_;
    }

    const double height = sheetHeight_;
    // The parts are pinned to the panel's top, so they travel with it. With a height of 295 on a
    // 568-point screen it stops at y 273.
    ui::View::animate(kSlideDuration, [&panel, screen, height] {
        panel.setFrame({0, screen.height - height, screen.width, height});
    });
}

std::shared_ptr<ui::Label> ZRActivityView::creatTitleLabelWith(const std::string& title) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(ui::Font::named("Helvetica-Bold", 14));
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(2);
    label->setBackgroundColor(ui::Color::clear());
    label->setShadowColor(ui::Color::black());
    label->setShadowOffset({0, 0.8});
    label->setText(title);
    return label;
}

std::shared_ptr<ui::Button> ZRActivityView::creatShareButtonWithColumn(std::int64_t row, std::int64_t column) {
    auto button = std::make_shared<ui::Button>(
        ui::ButtonType::Custom, ui::Rect{75.0 * static_cast<double>(column) - 50,
                                         kRowPitch * static_cast<double>(row) - 50, kButtonSize, kButtonSize});
    button->setBackgroundColor(ui::Color::clear());
    return button;
}

// This frame stays in use when the sheet has no title; otherwise the caller pins the label
// elsewhere.
std::shared_ptr<ui::Label> ZRActivityView::creatShareLabelWithColumn(std::int64_t row, std::int64_t column) {
    auto label = std::make_shared<ui::Label>(
        ui::Rect{columnLeft(column), kRowPitch * static_cast<double>(row), kButtonSize, 25});
    label->setFont(ui::Font::named("Helvetica-Bold", 10));
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

std::shared_ptr<ui::Button> ZRActivityView::creatCancelButtonWith(const std::string& title) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setCornerRadius(5);
    // Without clipping, the background image would cover the rounded corners.
    button->setClipsToBounds(true);
    button->setBorderWidth(0.5);
    button->setBorderColor(ui::Color::black().withAlpha(0.8));
    button->setBackgroundImage(ui::Image::imageWithColor(ui::Color::rgb255(53, 53, 53)));
    button->titleLabel().setFont(ui::Font::named("HelveticaNeue-Bold", 18));
    button->setTitleColor(ui::Color::whiteColor());
    button->setTitle(title);
    return button;
}

void ZRActivityView::showInView(ui::View& view) {
    // The overlay host's root view is preferred; the given view serves when there is none.
    auto host = OverlayHost::rootView();
    ui::View& target = host ? *host : view;
    target.addSubview(ptr());
}

void ZRActivityView::didClickOnImageIndex(ui::Button& button) {
    if (auto d = delegate_.lock()) {
        // The flag is needed: with 5 images and no cancel button the last share button has tag 4,
        // which also equals the counter minus 1.
        if (isHadCancelButton_ && button.tag() == postionIndexNumber_ - 1)
            d->didClickOnCancelButton();
        else
            d->didClickOnImageIndex(button.tag());
    }
    // Runs for share buttons as well as cancel, and even when the delegate is gone.
    tappedCancel();
}

void ZRActivityView::tappedCancel() {
    // The completion's copy keeps the sheet alive until it has left its superview; the bare this
    // in the animation block relies on that.
    auto self = ptr();
    const ui::Size screen = foundation::Screen::bounds();
    ui::View::animate(
        kSlideDuration,
        [this, screen] {
            if (backGroundView_) backGroundView_->setFrame({0, screen.height, screen.width, 0});
            setAlpha(0);
        },
        [self](bool) { self->removeFromSuperview(); });
}
