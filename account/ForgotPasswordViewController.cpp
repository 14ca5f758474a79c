#include "account/ForgotPasswordViewController.h"

#include "account/LoginTableViewCell.h"
#include "account/RegisterViewController.h"
#include "account/SendEmailViewController.h"
#include "core/providers/UserForgotPasswordProvider.h"
#include "platform/foundation/Expand.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakRef.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"

namespace {
constexpr double kFootHeight = 200;
constexpr double kMargin = 10;
constexpr double kOfferHeight = 30;
constexpr double kNextHeight = 50;
}  // namespace

ForgotPasswordViewController::ForgotPasswordViewController() = default;
ForgotPasswordViewController::~ForgotPasswordViewController() = default;

std::shared_ptr<ForgotPasswordViewController> ForgotPasswordViewController::fotgotPasswordViewControllerWithEmail(
    const std::optional<std::string>& email) {
    auto controller = std::make_shared<ForgotPasswordViewController>();
    controller->eMail_ = email;
    return controller;
}

void ForgotPasswordViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    UsageEvent::send("ForgetPassword");
    setTitle("忘记密码");
    titleArray_ = {"邮箱:"};
    buildFootView();
    tableView()->setTableFooterView(forgotPawTableFootView_);
}

void ForgotPasswordViewController::buildFootView() {
    const double width = view().width();
    forgotPawTableFootView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kFootHeight});
    forgotPawTableFootView_->setBackgroundColor(ui::Color::clear());
    auto weak = ui::weakSelf(this);
    auto act = [weak](void (ForgotPasswordViewController::*action)()) {
        return [weak, action](ui::Control&) {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };

    fgtRegisterView_ = std::make_shared<ui::View>(ui::Rect{kMargin, 0, width - 2 * kMargin, 0});
    fgtRegisterView_->setBackgroundColor(ui::Color::clear());
    fgtRegisterView_->setHidden(true);
    forgotPawTableFootView_->addSubview(fgtRegisterView_);

    unRegisterLabel_ = std::make_shared<ui::Label>();
    unRegisterLabel_->setNumberOfLines(2);
    unRegisterLabel_->setFont(ui::Font::systemFont(14));
    unRegisterLabel_->setTextColor(ui::Color::red());
    unRegisterLabel_->setText("该邮箱还未注册维洛拉账号");
    unRegisterLabel_->setFrame({kMargin, 0, unRegisterLabel_->intrinsicContentSize().width, kOfferHeight});
    fgtRegisterView_->addSubview(unRegisterLabel_);

    registerButton_ = std::make_shared<ui::Button>();
    registerButton_->setTitle("使用该账号注册?");
    registerButton_->setTitleColor(ui::Color::red());
    registerButton_->titleLabel().setFont(ui::Font::systemFont(14));
    registerButton_->setFrame(
        {unRegisterLabel_->right() + 5, 0, registerButton_->intrinsicContentSize().width, kOfferHeight});
    registerButton_->addAction(ui::ControlEvent::TouchUpInside, act(&ForgotPasswordViewController::registerBtnAction));
    fgtRegisterView_->addSubview(registerButton_);

    nextButton_ = std::make_shared<ui::Button>(ui::Rect{kMargin, 0, width - 2 * kMargin, kNextHeight});
    nextButton_->setBackgroundColor(VelloraColor::themeYellowColor());
    nextButton_->setTitle("下一步");
    nextButton_->setTitleColor(ui::Color::whiteColor());
    nextButton_->addAction(ui::ControlEvent::TouchUpInside, act(&ForgotPasswordViewController::nextButtonAction));
    forgotPawTableFootView_->addSubview(nextButton_);
}

std::int64_t ForgotPasswordViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(titleArray_.size());
}

ui::TableViewCellPtr ForgotPasswordViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<LoginTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) {
        cell = LoginTableViewCell::loadFromInterfaceFile();
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->inputTextField->setDelegate(ui::WeakRef<ui::TextFieldDelegate>(ui::weakSelf(this)));
    }
    cell->inputTextField->setTag(indexPath.row);
    cell->titleLable->setText(titleArray_.at(static_cast<std::size_t>(indexPath.row)));
    cell->inputTextField->setText(eMail_.value_or(""));
    return cell;
}

bool ForgotPasswordViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

LoginTableViewCell* ForgotPasswordViewController::formRow(std::int64_t row) const {
    return dynamic_cast<LoginTableViewCell*>(tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)).get());
}

std::string ForgotPasswordViewController::inputTextWithIndexPathForRow(std::int64_t row) {
    auto* cell = formRow(row);
    return cell ? cell->inputTextField->text() : std::string();
}

void ForgotPasswordViewController::nextButtonAction() {
    if (auto* cell = formRow(0)) cell->inputTextField->resignFirstResponder();
    eMail_ = inputTextWithIndexPathForRow(0);
    if (eMail_->empty()) return userInteractionSolution("邮箱不能为空");
    if (!Expand::isMatcEmailWithString(eMail_)) return userInteractionSolution("非法邮箱");
    UsageEvent::send("ForgetPasswordNext");
    requestData();
}

void ForgotPasswordViewController::requestData() {
    showProgressHUD();
    auto provider = std::make_shared<UserForgotPasswordProvider>();
    forgotPawProvider_ = provider;
    provider->login_name = eMail_;
    provider->requestUserForgotPasswordHandler(completionFor(this, [](const auto& self, bool hasRegister) {
        self->showRegisterOffer(!hasRegister);
        if (hasRegister) self->gotoSendEmailViewController();
    }));
}

void ForgotPasswordViewController::showRegisterOffer(bool show) {
    const double width = view().width();
    if (show) {
        fgtRegisterView_->setHidden(false);
        fgtRegisterView_->setHeight(kOfferHeight);
        nextButton_->setFrame({kMargin, 40, width - 2 * kMargin, kNextHeight});
    } else {
        fgtRegisterView_->setHidden(true);
        fgtRegisterView_->setFrame({kMargin, 0, 300, 0});
        nextButton_->setFrame({kMargin, fgtRegisterView_->bottom() + kMargin, width - 2 * kMargin, kNextHeight});
    }
}

void ForgotPasswordViewController::registerBtnAction() {
    UsageEvent::send("RegisteWithoutAcount");
    if (auto* nav = navigationController())
        nav->pushViewController(RegisterViewController::reisterViewControllerWithEmail(eMail_), true);
}

void ForgotPasswordViewController::gotoSendEmailViewController() {
    screencompletion::pushOver(*this, SendEmailViewController::sendEmailViewControllerWithEmail(eMail_));
}
