/*
 * Builds a screen of two paragraphs and a consent button, and turns a tap into a guest sign-in
 * request. viewDidLoad makes the accessor for the guest row and then stacks the views, each pinned
 * under the one before. The tap goes through touristLoginAction to requestData, which hands
 * GuestLogin the screen and a reference to the accessor the screen owns, so viewDidLoad must have
 * run first.
 */
#include "account/TouristRegisterViewController.h"

#include "account/AccountFormSupport.h"
#include "account/GuestLogin.h"
#include "core/db/VisitorUserInfoDao.h"
#include "core/providers/UserVisitorLoginProvider.h"
#include "platform/foundation/Log.h"
#include "platform/ui/WeakRef.h"
#include "platform/ui/Label.h"
#include "shell/UsageEvent.h"

namespace {
const ui::Color kGuestYellow = ui::Color::rgb255(247, 203, 13);
}

TouristRegisterViewController::TouristRegisterViewController() = default;
TouristRegisterViewController::~TouristRegisterViewController() = default;

std::shared_ptr<TouristRegisterViewController> TouristRegisterViewController::creatTouristRegisterView() {
    return std::make_shared<TouristRegisterViewController>();
}

void TouristRegisterViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    setTitle("游客登录");
    vUserInfoDao_ = std::make_unique<VisitorUserInfoDao>();
    auto& root = view();

    auto explanation = std::make_shared<ui::Label>();
    explanation->setFont(ui::Font::systemFont(13));
    explanation->setTextColor(ui::Color::rgb255(68, 68, 68));
    explanation->setNumberOfLines(0);
    explanation->setText(
        "亲爱的用户，您正在使用游客登录功能。在游客登录模式下，您可以使用关注课程等功能。"
        "您在该模式下关注的课程，在删除维洛拉APP后将不再存在！");
    root.addSubview(explanation);
    explanation->pin().left(root, 10).right(root, 10).top(root, 16);

    auto advice = std::make_shared<ui::Label>();
    advice->setFont(ui::Font::systemFont(15));
    advice->setTextColor(kGuestYellow);
    advice->setNumberOfLines(0);
    advice->setText("为了保障您的虚拟财产安全，我们强烈建议您使用维洛拉账号登录。");
    root.addSubview(advice);
    // The advice takes its sides from the explanation, so a change to the explanation's margins
    // carries over to both paragraphs.
    advice->pin()
        .set(ui::Anchor::Left, *explanation, ui::Anchor::Left)
        .set(ui::Anchor::Right, *explanation, ui::Anchor::Right)
        .below(*explanation, 16);

    guestButton_ = AccountFormSupport::makeFilledButton("同意以游客身份登录", kGuestYellow, {});
    guestButton_->titleLabel().setFont(ui::Font::systemFont(17));
    // The screen owns the button and the button owns its action, so a strong capture here would
    // form a cycle that keeps the screen alive for good.
    auto weak = ui::weakSelf(this);
    guestButton_->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->touristLoginAction();
    });
    root.addSubview(guestButton_);
    guestButton_->pin().left(root, 15).right(root, 15).below(*advice, 36).height(38);
}

void TouristRegisterViewController::touristLoginAction() {
    UsageEvent::send("TouristAgreeLogin");
    foundation::log("游客登录");
    requestData();
}

void TouristRegisterViewController::requestData() {
    // The reply is to be inserted as a row, not written over one: this screen reads no guest row
    // beforehand.
    vUserLoginProvider_ = GuestLogin::requestSignIn(std::static_pointer_cast<ZRBaseViewController>(shared_from_this()),
                                                    *vUserInfoDao_, std::string(), GuestLogin::RowWrite::Insert);
}
