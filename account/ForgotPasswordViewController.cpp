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
    controller->eMail = email;
    return controller;
}

void ForgotPasswordViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    UsageEvent::send("ForgetPassword");
    setTitle("忘记密码");
    titleArray = {"邮箱:"};
    buildFootView();
    tableView()->setTableFooterView(forgotPawTableFootView);
}

void ForgotPasswordViewController::buildFootView() {
    const double width = view().width();
    forgotPawTableFootView = std::make_shared<ui::View>(ui::Rect{0, 0, width, kFootHeight});
    forgotPawTableFootView->setBackgroundColor(ui::Color::clear());
    auto weak = ui::weakSelf(this);
    auto act = [weak](void (ForgotPasswordViewController::*action)()) {
        return [weak, action](ui::Control&) {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };

    fgtRegisterView = std::make_shared<ui::View>(ui::Rect{kMargin, 0, width - 2 * kMargin, 0});
    fgtRegisterView->setBackgroundColor(ui::Color::clear());
    fgtRegisterView->setHidden(true);
    forgotPawTableFootView->addSubview(fgtRegisterView);

    unRegisterLabel = std::make_shared<ui::Label>();
    unRegisterLabel->setNumberOfLines(2);
    unRegisterLabel->setFont(ui::Font::systemFont(14));
    unRegisterLabel->setTextColor(ui::Color::red());
    unRegisterLabel->setText("该邮箱还未注册维洛拉账号");
    unRegisterLabel->setFrame({kMargin, 0, unRegisterLabel->intrinsicContentSize().width, kOfferHeight});
    fgtRegisterView->addSubview(unRegisterLabel);

    registerButton = std::make_shared<ui::Button>();
    registerButton->setTitle("使用该账号注册?");
    registerButton->setTitleColor(ui::Color::red());
    registerButton->titleLabel().setFont(ui::Font::systemFont(14));
    registerButton->setFrame(
        {unRegisterLabel->right() + 5, 0, registerButton->intrinsicContentSize().width, kOfferHeight});
    registerButton->addAction(ui::ControlEvent::TouchUpInside, act(&ForgotPasswordViewController::registerBtnAction));
    fgtRegisterView->addSubview(registerButton);

    nextButton = std::make_shared<ui::Button>(ui::Rect{kMargin, 0, width - 2 * kMargin, kNextHeight});
    nextButton->setBackgroundColor(VelloraColor::themeYellowColor());
    nextButton->setTitle("下一步");
    nextButton->setTitleColor(ui::Color::whiteColor());
    nextButton->addAction(ui::ControlEvent::TouchUpInside, act(&ForgotPasswordViewController::nextButtonAction));
    forgotPawTableFootView->addSubview(nextButton);
}

std::int64_t ForgotPasswordViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(titleArray.size());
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
    cell->titleLable->setText(titleArray.at(static_cast<std::size_t>(indexPath.row)));
    cell->inputTextField->setText(eMail.value_or(""));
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
    eMail = inputTextWithIndexPathForRow(0);
    if (eMail->empty()) return userInteractionSolution("邮箱不能为空");
    if (!Expand::isMatcEmailWithString(eMail)) return userInteractionSolution("非法邮箱");
    UsageEvent::send("ForgetPasswordNext");
    requestData();
}

void ForgotPasswordViewController::requestData() {
    showProgressHUD();
    auto provider = std::make_shared<UserForgotPasswordProvider>();
    forgotPawProvider = provider;
    provider->login_name = eMail;
    provider->requestUserForgotPasswordHandler(completionFor(this, [](const auto& self, bool hasRegister) {
        self->showRegisterOffer(!hasRegister);
        if (hasRegister) self->gotoSendEmailViewController();
    }));
}

void ForgotPasswordViewController::showRegisterOffer(bool show) {
    const double width = view().width();
    if (show) {
        fgtRegisterView->setHidden(false);
        fgtRegisterView->setHeight(kOfferHeight);
        nextButton->setFrame({kMargin, 40, width - 2 * kMargin, kNextHeight});
    } else {
        fgtRegisterView->setHidden(true);
        fgtRegisterView->setFrame({kMargin, 0, 300, 0});
        nextButton->setFrame({kMargin, fgtRegisterView->bottom() + kMargin, width - 2 * kMargin, kNextHeight});
    }
}

void ForgotPasswordViewController::registerBtnAction() {
    UsageEvent::send("RegisteWithoutAcount");
    if (auto* nav = navigationController())
        nav->pushViewController(RegisterViewController::reisterViewControllerWithEmail(eMail), true);
}

void ForgotPasswordViewController::gotoSendEmailViewController() {
    if (auto* nav = navigationController())
        nav->pushViewController(SendEmailViewController::sendEmailViewControllerWithEmail(eMail), true);
}
