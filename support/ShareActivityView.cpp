/*
 * Slides up a share panel and carries out the chosen target. translateToVideoDetailModelWithEntity
 * fills the shared model and starts fetching its picture; a tap on an app target is sent at once
 * or, while that fetch is out, queued until it ends. Opening in the browser and copying the link
 * do not wait for the picture. A generation number ties each fetch to the latest entity, so late
 * answers for an earlier one are dropped. Cancel and a tap above the panel both dismiss the view.
 */
#include "support/ShareActivityView.h"

#include "platform/foundation/Result.h"
#include "platform/net/DataFetcher.h"
#include "platform/services/Pasteboard.h"
#include "platform/services/QQApi.h"
#include "platform/services/URLOpener.h"
#include "platform/services/WeChatApi.h"
#include "platform/services/WeiboApi.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "shell/SlidingSheet.h"
#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"
#include "support/ShareHelper.h"
#include "support/WebAddress.h"

namespace {

// How a target's button looks and the name its taps are reported under. The insets shift the title
// sideways to sit under its icon.
struct TargetLook {
    const char* image;
    const char* title;
    double leftInset;
    double rightInset;
    const char* event;
};

// A row's index becomes its button's tag, which shareAction and send compare with kQQ to kCopy.
// The order here must match those values.
constexpr TargetLook kTargets[] = {
    {"icon_share_qq", "QQ", 0, 3, "QQ"},
    {"icon_share_wechat", "微信", 0, 2, "WeChat"},
    {"icon_share_quan", "朋友圈", 0, 2, "ShareQuan"},
    {"icon_share_weibo", "微博", 0, 2, "Weibo"},
    {"icon_share_Safari", "在safari中打开", -33, -35, "Safari"},
    {"icon_share_copy", "复制链接", 0, -3, "CopyUrl"},
};

// Vertical measures of the panel. With icons 45 high the second row starts at 11 + 45 + 38 = 94,
// the lower line at 179, and cancel spans 179.5 to 222.5.
constexpr double kRowTop = 11;
constexpr double kSideMargin = 36;
constexpr double kRowGap = 38;
constexpr double kLineGap = 40;
constexpr double kLineHeight = 0.5;
constexpr double kCancelHeight = 43;
constexpr double kTitleTopInset = 75;

// Shares the image loader's fetcher when a loader is set; otherwise one fetcher is created on
// first need and kept for later calls.
std::shared_ptr<net::DataFetcher> processFetcher() {
    if (auto* loader = ui::ImageLoader::shared()) return loader->fetcher();
    static const auto fallback = std::make_shared<net::HttpDataFetcher>();
    return fallback;
}

}  // namespace

ShareActivityView::ShareActivityView() : ShareActivityView(ui::Rect{}) {}

ShareActivityView::ShareActivityView(const ui::Rect& frame) : ui::View(frame) { awakeFromNib(); }

// Runs from the constructor and should run once, since another call would add a second set of
// subviews and buttons.
void ShareActivityView::awakeFromNib() {
    panel_ = std::make_shared<ui::View>();
    panel_->setBackgroundColor(ui::Color::whiteColor());
    addSubview(panel_);

    topLine_ = std::make_shared<ui::Label>();
    topLine_->setBackgroundColor(VelloraColor::themeYellowColor());
    panel_->addSubview(topLine_);

    for (std::size_t i = 0; i < std::size(kTargets); ++i) {
        const auto& look = kTargets[i];
        auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
        button->setTag(static_cast<std::int64_t>(i));
        button->setBackgroundImage(ui::Image::named(look.image));
        button->setTitle(std::string(look.title));
        button->setTitleColor(ui::Color::rgb255(153, 153, 153));
        button->titleLabel().setFont(ui::Font::systemFont(12));
        button->setTitleEdgeInsets({kTitleTopInset, look.leftInset, 0, look.rightInset});
        // Captures the raw pointer because shared_from_this is not usable during construction. The
        // callbacks therefore depend on the view outliving any tap on its buttons.
        button->addAction(ui::ControlEvent::TouchUpInside,
                          [this](ui::Control& sender) { shareAction(static_cast<ui::Button&>(sender)); });
        panel_->addSubview(button);
        buttons_.push_back(button);
    }

    lowerLine_ = std::make_shared<ui::Label>();
    lowerLine_->setBackgroundColor(ui::Color::lightGray());
    panel_->addSubview(lowerLine_);

    cancelButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    cancelButton_->setTitle(std::string("取消"));
    cancelButton_->titleLabel().setFont(ui::Font::systemFont(18));
    cancelButton_->setTitleColor(ui::Color::rgb255(102, 102, 102));
    cancelButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { cancelAction(); });
    panel_->addSubview(cancelButton_);

    backdrop_ = std::make_shared<ui::View>();
    backdrop_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { cancelAction(); }));
    addSubview(backdrop_);
    setNeedsLayout();
}

void ShareActivityView::layoutSubviews() {
    const double width = bounds().width;
    const double height = bounds().height;
    panel_->setFrame({0, height - kPanelHeight, width, kPanelHeight});
    // Covers just the area above the panel, so taps on the panel do not dismiss. The height is
    // held at 0 when the view is shorter than the panel.
    backdrop_->setFrame({0, 0, width, std::max(0.0, height - kPanelHeight)});
    topLine_->setFrame({0, 0, width, kLineHeight});

    auto icon = ui::Image::named(kTargets[0].image);
    // The first icon's size serves all buttons, with 45 by 45 if it cannot be loaded.
    const ui::Size size = icon ? icon->size() : ui::Size{45, 45};
    // Left, centre and right columns: at width 320 with icons 45 wide they start at 36, 137.5 and
    // 239. Buttons 0 to 2 fill the first row, the rest the second.
    const double lefts[3] = {kSideMargin, (width - size.width) / 2, width - kSideMargin - size.width};
    const double secondRow = kRowTop + size.height + kRowGap;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const double top = i < 3 ? kRowTop : secondRow;
        buttons_[i]->setFrame({lefts[i % 3], top, size.width, size.height});
    }
    const double lineTop = secondRow + size.height + kLineGap;
    lowerLine_->setFrame({0, lineTop, width, kLineHeight});
    cancelButton_->setFrame({0, lineTop + kLineHeight, width, kCancelHeight});
}

// Resets the model and the picture first, so nothing of an earlier entity is shared with this one.
// The view must be held by a shared_ptr when there is a picture to fetch.
void ShareActivityView::translateToVideoDetailModelWithEntity(const RecommendEntity& entity) {
    model = VideoDetailModel{};
    model.video_title = entity.video_title;
    model.video_image = entity.video_image;
    model.video_description = entity.video_desc;
    model.share_url = entity.activity_url;
    activityImage = nullptr;

    // Raising the number makes the answer of any fetch still out stale.
    const auto generation = ++fetchGeneration_;
    const std::string address = entity.video_image.value_or("");
    if (address.empty()) {
        // With no address the fetch counts as finished at once, which also clears fetching_ if an
        // earlier fetch had set it.
        fetchFinished(generation, nullptr);
        return;
    }
    // Set before the call: if the fetcher answered immediately, setting it afterwards would leave
    // it true and later taps would stay queued.
    fetching_ = true;
    auto weak = std::weak_ptr<ShareActivityView>(std::static_pointer_cast<ShareActivityView>(shared_from_this()));
    processFetcher()->fetch(address, [weak, generation](foundation::Result<std::string> bytes) {
        auto self = weak.lock();
        if (!self) return;
        // A picture that cannot be fetched is shared without one.
        ui::ImagePtr picture;
        if (bytes.ok())
            if (auto decoded = ui::Image::imageWithData(std::move(bytes).value()); decoded.ok())
                picture = std::move(decoded).value();
        self->fetchFinished(generation, std::move(picture));
    });
}

// Ends the current fetch, with a null image when there is no picture, and sends the waiting shares
// in the order they were tapped.
void ShareActivityView::fetchFinished(std::uint64_t generation, ui::ImagePtr image) {
    if (generation != fetchGeneration_) return;
    fetching_ = false;
    activityImage = std::move(image);
    // The queue is moved out and emptied before sending, so the loop does not run over a list that
    // a send could change.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto tag : waiting) send(tag);
}

void ShareActivityView::shareAction(ui::Button& sender) {
    const auto tag = sender.tag();
    if (tag < 0 || tag >= static_cast<std::int64_t>(std::size(kTargets))) return;
    // Reported before the checks below, so a tap counts even when the app turns out not to be
    // installed.
    UsageEvent::send("WebView", {{"Share", kTargets[tag].event}});

    const char* missing = nullptr;
    switch (tag) {
    case kQQ:
        if (!services::QQApi::shared().isQQInstalled()) missing = "您未安装QQ";
        break;
    case kWeChat:
    case kMoments:
        if (!services::WeChatApi::shared().isWXAppInstalled()) missing = "您未安装微信";
        break;
    case kWeibo:
        if (!services::WeiboApi::shared().isWeiboAppInstalled()) missing = "您未安装微博";
        break;
    case kBrowser: {
        // Opened only if isWebAddress accepts it; otherwise the tap does nothing visible.
        const auto url = model.share_url.value_or("");
        if (isWebAddress(url)) services::URLOpener::shared().openURL(url);
        return;
    }
    case kCopy:
        services::Pasteboard::shared().setString(model.share_url.value_or(""));
        userInteractionSolution("复制成功");
        return;
    }
    if (missing) {
        userInteractionSolution(missing);
        return;
    }
    // The model is ready but its picture is not, so the tag waits for fetchFinished. Tapping twice
    // queues the share twice.
    if (fetching_) {
        waiting_.push_back(tag);
        return;
    }
    send(tag);
}

// Hands the current model and picture to the matching app. The browser and copy tags were dealt
// with in shareAction and would fall to the default.
void ShareActivityView::send(std::int64_t tag) {
    switch (tag) {
    case kQQ: ShareHelper::sendQQContentWithVideo(model, activityImage); break;
    case kWeChat: ShareHelper::sendWXAppContent(ShareHelper::kSceneSession, model, activityImage); break;
    case kMoments: ShareHelper::sendWXAppContent(ShareHelper::kSceneTimeline, model, activityImage); break;
    case kWeibo: ShareHelper::sendWeiboActivityWithVideo(model, activityImage); break;
    default: break;
    }
}

void ShareActivityView::cancelAction() { dismiss(true); }

void ShareActivityView::present(bool /*animated*/) {
    // Sized to the whole screen rather than the panel, so that the backdrop can catch taps above
    // it.
    const ui::Rect screen = ui::Application::shared().screenBounds();
    SlidingSheet::slideUp(*this, {screen.width, screen.height}, kSlideDuration);
}

void ShareActivityView::dismiss(bool /*animated*/) {
    // Does nothing when the view is not on screen.
    if (!window()) return;
    // Cleared before the slide, so a background colour does not travel down with the panel.
    setBackgroundColor(ui::Color::clear());
    SlidingSheet::slideDown(*this, kSlideDuration);
}

void ShareActivityView::userInteractionSolution(const std::string& text) {
    // Earlier toasts go at once, without animation, so that messages from quick taps do not
    // overlap.
    for (const auto& hud : ui::ProgressHUD::allHUDsForView(*this)) hud->hide(false);
    auto toast = std::make_shared<ui::ProgressHUD>(*this);
    toast->setMode(ui::ProgressHUDMode::Text);
    toast->setLabelText(text);
    toast->setRemoveFromSuperViewOnHide(true);
    addSubview(toast);
    toast->show(true);
    toast->hide(true, kToastDuration);
}
