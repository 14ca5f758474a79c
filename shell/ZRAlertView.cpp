/*
 * Both constructors go through build, which first has layoutViewWithViewStyle create every part of
 * the card and then fills in texts, colours and the button's tag by style. The frames come from a
 * fixed table with one entry per layout; a style without an entry shows the dim alone. Taps arrive
 * at openButtonAction or directly at tappedCancel, and both ways end in the same fade and removal.
 */
#include "shell/ZRAlertView.h"

#include <initializer_list>

#include "platform/foundation/Device.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/OverlayHost.h"
#include "shell/VelloraColor.h"

namespace {

// Only the first "%@" is replaced, and a format without one comes back unchanged. With the title
// "ABC", "打开%@" becomes "打开ABC"; an empty title just drops the mark and leaves "打开".
std::string withTitle(std::string format, const std::string& title) {
    const std::string mark = "%@";
    const auto at = format.find(mark);
    if (at != std::string::npos) format.replace(at, mark.size(), title);
    return format;
}

// One row of the layout table. A part whose rectangle has no size is hidden at the end of
// layoutViewWithViewStyle, so visibility is set here and needs no flag of its own.
struct StyleLayout {
    double cardHeight;
    ui::Rect icon;
    ui::Rect title;
    ui::Rect message;
    double messageFontSize;
    ui::Rect open;
    ui::Rect cancel;
};

// Frames inside the card. The title label sits 15 right of the icon at its top; the message
// label's top is 15 below the title label's bottom, or 21 below the icon's; the open button
// takes the message label's left edge and width, the cancel button the open button's.
const StyleLayout* layoutForStyle(std::int32_t style) {
    // The title's left edge is 20 + 74 + 15 = 109, and the message's top is 15 + 74 + 21 = 110.
    // The empty last rectangle hides the cancel button.
    static const StyleLayout withIcon{
        220, {20, 15, 74, 74}, {109, 15, 70, 30}, {20, 110, 210, 30}, 12, {20, 158, 210, 34}, {}};
    // The title has no height here, so the message's top is 15 + 0 + 15 = 30.
    static const StyleLayout textOnly{205, {20, 15, 0, 0},    {20, 15, 0, 0},    {20, 30, 210, 40},
                                      14,  {20, 96, 210, 34}, {20, 140, 210, 34}};
    // Differs from textOnly only in a cancel button 10 lower and a card 6 taller: 150 + 34 = 184
    // leaves 27 points below the button.
    static const StyleLayout textOnlyLowerCancel{211, {20, 15, 0, 0},    {20, 15, 0, 0},    {20, 30, 210, 40},
                                                 14,  {20, 96, 210, 34}, {20, 150, 210, 34}};
    switch (style) {
    case 0:
    case 1: return &withIcon;
    case 4: return &textOnly;
    case 5: return &textOnlyLowerCancel;
    // Styles such as 2 and 3 have no layout, so the caller must check for null before reading a
    // frame.
    default: return nullptr;
    }
}

// Border and title share one colour. Whoever recolours the button later has to set both, as build
// does for the open button.
std::shared_ptr<ui::Button> makeCardButton(const ui::Color& colour) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setBackgroundColor(ui::Color::whiteColor());
    button->setCornerRadius(3);
    button->setClipsToBounds(true);
    button->setBorderWidth(1);
    button->setBorderColor(colour);
    button->setTitleColor(colour);
    return button;
}

}  // namespace

ZRAlertView::ZRAlertView(const std::string& title, const std::string& appIconImageView,
                         std::shared_ptr<ZRAlertViewDelegate> deleage, std::int32_t alertViewStyle) {
    build(title, appIconImageView, std::move(deleage), alertViewStyle);
}

// The size has to be in the initialiser list, because build reads alertSize_ while laying out and
// would otherwise take the screen's size.
ZRAlertView::ZRAlertView(const std::string& title, const std::string& appIconImageView,
                         std::shared_ptr<ZRAlertViewDelegate> deleage, std::int32_t alertViewStyle,
                         ui::Size alertViewSize)
    : alertSize_(alertViewSize) {
    build(title, appIconImageView, std::move(deleage), alertViewStyle);
}

void ZRAlertView::build(const std::string& title, const std::string& appIconImageView,
                        std::shared_ptr<ZRAlertViewDelegate> deleage, std::int32_t style) {
    // Must come first: the labels, the icon view and the open button used below are created in it.
    layoutViewWithViewStyle(style);

    setUserInteractionEnabled(true);
    // The closure holds a plain `this`. No shared pointer to the alert exists while its
    // constructor runs, and one stored in the alert's own recognizer would keep the alert alive
    // for good.
    addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { tappedCancel(); }));

    if (deleage) delegate_ = std::move(deleage);
    if (!title.empty()) titleLabel_->setText(title);
    if (!appIconImageView.empty()) appIconImage_->setImageWithURL(appIconImageView);

    const std::string cachingOffered = "本课程的缓存功能仅在「%@」开放使用";
    switch (style) {
    case 0:
        messageLabel_->setText(withTitle(cachingOffered, title));
        openButton_->setTitle(withTitle("打开%@", title));
        openButton_->setTitleColor(VelloraColor::themeGreenColor());
        openButton_->setBorderColor(VelloraColor::themeGreenColor());
        // The tag is all that openButtonAction hands to the delegate, so it has to tell "open"
        // (0), "download" (1) and "sign in" (4) apart.
        openButton_->setTag(0);
        break;
    case 1:
        messageLabel_->setText(withTitle(cachingOffered, title));
        openButton_->setTitle("未安装应用,去下载");
        openButton_->setTitleColor(VelloraColor::themeYellowColor());
        openButton_->setBorderColor(VelloraColor::themeYellowColor());
        openButton_->setTag(1);
        break;
    case 4:
    case 5:
        messageLabel_->setText(style == 4 ? "关注功能需要登录后才可使用" : "缓存功能需要登录后才可使用");
        openButton_->setTitle("登录/注册");
        openButton_->setTitleColor(VelloraColor::themeYellowColor());
        openButton_->setBorderColor(VelloraColor::themeYellowColor());
        openButton_->setTag(4);  // both sign-in styles report 4
        break;
    // Other styles keep the button's black colour, which is never seen because their card gets no
    // frame.
    default: break;
    }
}

// All five parts are created whatever the style, so build can use them without null checks.
void ZRAlertView::layoutViewWithViewStyle(std::int32_t alertViewStyle) {
    // Only the width is tested, and the whole size is then replaced: {0, 300} gives the screen's
    // width and its height too.
    if (alertSize_.width == 0) alertSize_ = foundation::Screen::bounds();
    setFrame({0, 0, alertSize_.width, alertSize_.height});
    setBackgroundColor(ui::Color::black().withAlpha(0.6));

    backgroundView_ = std::make_shared<ui::View>();
    backgroundView_->setBackgroundColor(ui::Color::whiteColor());
    backgroundView_->setCornerRadius(5);
    backgroundView_->setClipsToBounds(true);
    addSubview(backgroundView_);

    appIconImage_ = std::make_shared<ui::ImageView>();
    appIconImage_->setBackgroundColor(ui::Color::clear());
    appIconImage_->setCornerRadius(18);
    appIconImage_->setClipsToBounds(true);
    appIconImage_->setBorderWidth(0.5);
    appIconImage_->setBorderColor(ui::Color::rgb255(200, 200, 200));

    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setFont(ui::Font::systemFont(17));
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setBackgroundColor(ui::Color::clear());

    messageLabel_ = std::make_shared<ui::Label>();
    messageLabel_->setTextAlignment(ui::TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setBackgroundColor(ui::Color::clear());

    openButton_ = makeCardButton(ui::Color::black());
    // This action is attached to a Button, so the control passed in can be cast back to one.
    openButton_->addAction(ui::ControlEvent::TouchUpInside,
                           [this](ui::Control& c) { openButtonAction(static_cast<ui::Button&>(c)); });

    canceledButton_ = makeCardButton(ui::Color::rgb255(153, 153, 153));
    canceledButton_->setTitle("以后再说");
    canceledButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { tappedCancel(); });

    backgroundView_->addSubview(appIconImage_);
    backgroundView_->addSubview(titleLabel_);
    backgroundView_->addSubview(messageLabel_);
    backgroundView_->addSubview(openButton_);
    backgroundView_->addSubview(canceledButton_);

    const StyleLayout* layout = layoutForStyle(alertViewStyle);
    if (!layout) return;  // only the dimmed area shows
    // 125 is half the card's width; 110 is half the tallest of the first two layouts and is used
    // for every style, so all cards start at the same top. In a 320 × 568 area the card's origin
    // is (35, 174).
    backgroundView_->setFrame({alertSize_.width / 2 - 125, alertSize_.height / 2 - 110, 250, layout->cardHeight});
    messageLabel_->setFont(ui::Font::systemFont(layout->messageFontSize));
    appIconImage_->setFrame(layout->icon);
    titleLabel_->setFrame(layout->title);
    messageLabel_->setFrame(layout->message);
    openButton_->setFrame(layout->open);
    canceledButton_->setFrame(layout->cancel);
    // A part the style gives no room is not shown: styles 0 and 1 have no "以后再说", 4 and 5 no
    // icon or title.
    for (ui::View* part : std::initializer_list<ui::View*>{appIconImage_.get(), titleLabel_.get(), messageLabel_.get(),
                                                           openButton_.get(), canceledButton_.get()})
        part->setHidden(part->frame().isEmpty());
}

void ZRAlertView::showInView(ui::View& view) {
    auto host = OverlayHost::rootView();
    ui::View& target = host ? *host : view;
    target.addSubview(ptr());
}

// The delegate is called before the fade starts, while the alert is still on screen. Without a
// delegate the button simply closes the alert.
void ZRAlertView::openButtonAction(ui::Button& button) {
    if (delegate_) delegate_->clickedOpenButton(button.tag());
    tappedCancel();
}

// Both closures hold `self`, so the alert outlives the fade even if its other owners let go.
// Removal waits for the completion closure; done at once, it would cut the fade off.
void ZRAlertView::tappedCancel() {
    auto self = ptr();
    ui::View::animate(
        kFadeDuration, [self] { self->setAlpha(0); }, [self](bool) { self->removeFromSuperview(); });
}
