/*
 * Runs the registration form from input to stored account. viewDidLoad hangs the logo and the
 * footer on the table, and the two rows come from the base class and get their texts here. The
 * register button or the Done key reads both rows, has AccountForm check them and starts the
 * request with the checked values. A successful reply saves the user record and the e-mail, posts
 * the finish notification and dismisses the screen. The terms line in the footer opens a web page
 * on the same navigation stack.
 */
#include "account/RegisterViewController.h"

#include "account/AccountForm.h"
#include "account/AccountFormSupport.h"
#include "account/LoginCredentials.h"
#include "account/RegisterTableViewCell.h"
#include "account/RegisterTermsViewController.h"
#include "core/providers/UserRegisterProvider.h"
#include "platform/foundation/Expand.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Result.h"
#include "platform/ui/WeakRef.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"
#include "shell/ZRKeys.h"
#include "shell/ZRLabel.h"

RegisterViewController::RegisterViewController() = default;
RegisterViewController::~RegisterViewController() = default;

std::shared_ptr<RegisterViewController> RegisterViewController::reisterViewControllerWithEmail(
    const std::optional<std::string>& email) {
    auto controller = std::make_shared<RegisterViewController>();
    controller->userName_ = email;
    return controller;
}

void RegisterViewController::viewDidLoad() {
    EmailFormViewController::viewDidLoad();
    setTitle("注册");
    // Has to run before setTableFooterView below, which would otherwise receive a null view.
    buildFootView();
    registerTableHeaderView_ = AccountFormSupport::makeLogoHeader(view().width());
    tableView()->setTableHeaderView(registerTableHeaderView_);
    tableView()->setTableFooterView(registerTableFootView_);
}

void RegisterViewController::buildFootView() {
    const double width = view().width();
    registerTableFootView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, 200});
    registerTableFootView_->setBackgroundColor(ui::Color::clear());
    // The screen owns the footer and its label, so a strong capture in the tap handler would form
    // a cycle and keep the screen alive.
    auto weak = ui::weakSelf(this);

    const std::string lead = "点击注册,表示你同意";
    const std::string terms = "用户条款";
    termsLabel_ = std::make_shared<ZRLabel>();
    termsLabel_->setBackgroundColor(ui::Color::clear());
    termsLabel_->setFont(ui::Font::systemFont(13));
    termsLabel_->setTextAlignment(ui::TextAlignment::Center);
    termsLabel_->setText(lead + terms);
    // Label ranges are start and length in UTF-16 units, not bytes. The lead has 10 units and the
    // link 4, so grey covers 0 to 9 and blue starts at 10 for 4; the UTF-8 byte count of the lead
    // would be 28.
    const auto leadLength = static_cast<std::int64_t>(text::utf16Length(lead));
    const auto termsLength = static_cast<std::int64_t>(text::utf16Length(terms));
    termsLabel_->setColor(ui::Color::rgb255(153, 153, 153), 0, leadLength);
    termsLabel_->setStyle(0, 0, leadLength);
    termsLabel_->setColor(ui::Color::rgb255(0, 160, 233), leadLength, termsLength);
    termsLabel_->setStyle(1, leadLength, termsLength);
    // Measured after the text, font and styles are set, since the width depends on them; the label
    // is then centred by its own width. The tap covers the whole label, the grey lead included.
    const double labelWidth = termsLabel_->sizeThatFits({0, 0}).width;
    termsLabel_->setFrame({(width - labelWidth) / 2, 0, labelWidth, 21});
    termsLabel_->setUserInteractionEnabled(true);
    termsLabel_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->gotoTermsWebView();
    }));
    registerTableFootView_->addSubview(termsLabel_);

    const auto user = UserSession::getUserInfoEntity();
    // No stored record counts as no guest account to bind. This is read once while the footer is
    // built, so a later change of the record does not alter the button title.
    const bool canBind = user && user->can_binding_guest;
    registerButton_ =
        AccountFormSupport::makeFilledButton(canBind ? "注册并绑定" : "注册", VelloraColor::themeGreenColor(),
                                             {15, termsLabel_->bottom() + 24, width - 30, 38});
    registerButton_->addAction(ui::ControlEvent::TouchUpInside,
                               act(this, &RegisterViewController::registerButtonAction));
    registerTableFootView_->addSubview(registerButton_);
}

ui::TableViewCellPtr RegisterViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    auto cell = formRowFor(tableView, indexPath);
    auto& field = cell->inputTextField();
    if (indexPath.row == 0) {
        // A row built again takes its text from userName_, so after a press of the button it shows
        // the lower-cased e-mail instead of the one handed over.
        field.setText(userName_.value_or(""));
        field.setKeyboardType(ui::KeyboardType::EmailAddress);
        field.setPlaceholder("请输入邮箱");
    } else {
        field.setPlaceholder("密码长度6-20位");
        field.setSecureTextEntry(true);
        field.setReturnKeyType(ui::ReturnKeyType::Done);
    }
    return cell;
}

void RegisterViewController::registerButtonAction() {
    textFieldResignFirstResponder();
    const auto form = AccountForm::check(inputTextWithIndexPathForRow(0), inputTextWithIndexPathForRow(1));
    // Both values are kept even when the check fails; the message is read just in that case, and
    // no event or request goes out.
    userName_ = form.email;
    userPaw_ = form.password;
    if (!form.passed()) return userInteractionSolution(*form.message);
    UsageEvent::send("UserRegister");
    requestRegisterUserWithUserName(form.email, form.password);
}

void RegisterViewController::openPage(const char* event, const std::string& address, const char* title) {
    UsageEvent::send(event);
    auto page = RegisterTermsViewController::createRegisterTermsViewWithUrl(address);
    page->setTitle(title);
    // Without a navigation controller the page is dropped, though the usage event has already been
    // sent.
    if (auto* nav = navigationController()) nav->pushViewController(page, true);
}

void RegisterViewController::gotoTermsWebView() {
    openPage("UserTerm", RegisterTermsViewController::webPageAddress(RegisterTermsViewController::kUserTermsPath),
             "用户条款");
}

void RegisterViewController::jumpUsers() {
    openPage("RegiteuserExclusive",
             RegisterTermsViewController::webPageAddress(RegisterTermsViewController::kRegisteredUserPowerPath),
             "注册用户专享");
}

void RegisterViewController::requestRegisterUserWithUserName(const std::string& name, const std::string& Password) {
    showProgressHUD();
    const auto user = UserSession::getUserInfoEntity();
    auto provider = std::make_shared<UserRegisterProvider>();
    registerProvider_ = provider;
    // The last argument tells whether the stored record is a guest's; a missing record gives
    // false.
    fillAccountRequest(*provider, name, Password, user && user->is_visitor);

    provider->requestUserRegisterHandler(completionFor(
        screencompletion::held(this),
        screencompletion::keep(
            [name](const UserInfoEntity& user) {
                UserSession::saveUserInfoEntity(user);
                LoginCredentials::rememberEmail(name);
            },
            [](const UserInfoEntity&) { foundation::NotificationCenter::defaultCenter().post(RegisterFinishKey); }),
        [](const auto& self, const UserInfoEntity&) { self->dismissViewControllerAnimated(true); }));
}
