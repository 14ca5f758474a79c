/*
 * Builds a screen that shows the stored guest and signs that guest in again on a tap. viewDidLoad
 * makes the accessor for the guest row and reads the row into userInfoEntity_ before it builds the
 * views, because the name label and the later request both draw on it. The tap runs
 * touristLoginAction, which logs and counts the event and goes on to requestData. requestData
 * dereferences vUserInfoDao_, so it must not run before viewDidLoad.
 */
#include "account/TouristLoginViewController.h"
#include "platform/ui/WeakRef.h"

#include "account/AccountFormSupport.h"
#include "account/GuestLogin.h"
#include "core/db/VisitorUserInfoDao.h"
#include "core/providers/UserVisitorLoginProvider.h"
#include "platform/foundation/Log.h"
#include "shell/UsageEvent.h"

namespace {
constexpr double kGuestNameMargin = 10;  // the note's margins
}  // namespace

TouristLoginViewController::TouristLoginViewController() = default;
TouristLoginViewController::~TouristLoginViewController() = default;

std::shared_ptr<TouristLoginViewController> TouristLoginViewController::creatTouristLoginView() {
    return std::make_shared<TouristLoginViewController>();
}

void TouristLoginViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    setTitle("游客登录");
    vUserInfoDao_ = std::make_unique<VisitorUserInfoDao>();
    userInfoEntity_ = vUserInfoDao_->getVisitorUserInfo();
    auto& root = view();

    touristAvatarImageView_ = std::make_shared<ui::ImageView>(ui::Image::named("ico_visitor_head"));
    touristAvatarImageView_->setCornerRadius(touristAvatarImageView_->width() / 2);
    touristAvatarImageView_->setClipsToBounds(true);
    touristAvatarImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    root.addSubview(touristAvatarImageView_);
    touristAvatarImageView_->pin().centerX(root).top(root, 18).size(
        {touristAvatarImageView_->width(), touristAvatarImageView_->height()});

    touristCountLabel_ = std::make_shared<ui::Label>();
    // Without a row, or with a row that has no nickname, the label is empty but still there,
    // because the note below is pinned to it.
    touristCountLabel_->setText(userInfoEntity_ ? userInfoEntity_->nickname.value_or("") : std::string());
    touristCountLabel_->setFont(ui::Font::systemFont(17));
    touristCountLabel_->setTextColor(ui::Color::rgb255(68, 68, 68));
    root.addSubview(touristCountLabel_);
    // Centred as wide as its text; a nickname wider than the screen is cut within the margins.
    touristCountLabel_->setTextAlignment(ui::TextAlignment::Center);
    touristCountLabel_->pin().centerX(root).below(*touristAvatarImageView_, 12);
    // On a root 320 wide the name may take 320 - 2 * 10 = 300: a name 310 wide gets both side
    // pins, one 290 wide keeps its own width.
    if (touristCountLabel_->intrinsicContentSize().width > root.width() - 2 * kGuestNameMargin)
        touristCountLabel_->pin().left(root, kGuestNameMargin).right(root, kGuestNameMargin);

    auto note = std::make_shared<ui::Label>();
    note->setFont(ui::Font::systemFont(13));
    note->setTextColor(ui::Color::rgb255(153, 153, 153));
    note->setNumberOfLines(0);
    note->setText("您在该模式下关注的课程，在删除维洛拉APP后将不再存在！");
    root.addSubview(note);
    note->pin().left(root, 10).right(root, 10).below(*touristCountLabel_, 22);

    auto button = AccountFormSupport::makeFilledButton("登录", ui::Color::rgb255(247, 203, 13), {});
    button->titleLabel().setFont(ui::Font::systemFont(17));
    auto weak = ui::weakSelf(this);
    button->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->touristLoginAction();
    });
    root.addSubview(button);
    button->pin().left(root, 15).right(root, 15).below(*note, 22).height(38);
}

void TouristLoginViewController::touristLoginAction() {
    foundation::log("游客登录");
    UsageEvent::send("TouristAgreeLogin");
    requestData();
}

void TouristLoginViewController::requestData() {
    // The id is absent both when there is no row and when the row has none. shared_from_this needs
    // a screen owned by a shared_ptr, as creatTouristLoginView makes it.
    vUserInfoProvider_ = GuestLogin::requestSignIn(
        std::static_pointer_cast<ZRBaseViewController>(shared_from_this()), *vUserInfoDao_,
        userInfoEntity_ ? userInfoEntity_->user_id : std::nullopt, GuestLogin::RowWrite::Overwrite);
}
