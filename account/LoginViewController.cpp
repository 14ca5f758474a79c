/*
 * Runs the e-mail login and leads on to the guest, recovery and registration screens. The rows are
 * filled from LoginCredentials, and a press on the login button sends their texts through
 * AccountForm::check to requestLoginWithUserName. Its reply updates the remembered credentials,
 * then the session, then notifies the home page, and finally closes the form. `userName_` and
 * `userPaw_` hold the values of the last attempt, with `userName_` also set on the way to password
 * recovery.
 */
#include "account/LoginViewController.h"

#include "account/AccountForm.h"
#include "account/AccountFormSupport.h"
#include "account/ForgotPasswordViewController.h"
#include "account/LoginCredentials.h"
#include "account/RegisterTableViewCell.h"
#include "account/RegisterViewController.h"
#include "account/TouristLoginViewController.h"
#include "account/TouristRegisterViewController.h"
#include "core/db/VisitorUserInfoDao.h"
#include "core/providers/UserLoginProvider.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"
#include "shell/ZRKeys.h"

LoginViewController::LoginViewController() = default;
LoginViewController::~LoginViewController() = default;

std::shared_ptr<LoginViewController> LoginViewController::loginViewController() {
    return std::make_shared<LoginViewController>();
}

// The base's viewDidLoad has to come first, as it provides the table used at the end. The header
// and footer are handed to the table only once they are built.
void LoginViewController::viewDidLoad() {
    EmailFormViewController::viewDidLoad();
    addCancelItem();

    auto tourist = std::make_shared<ui::Button>(ui::Rect{0, 0, 68, 27});
    tourist->setTitle("游客登录");
    tourist->setTitleColor(VelloraColor::themeYellowColor());
    tourist->titleLabel().setFont(ui::Font::boldSystemFont(16));
    tourist->addAction(ui::ControlEvent::TouchUpInside, act(this, &LoginViewController::touristLoginAction));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(tourist));

    auto titleLabel = std::make_shared<ui::Label>(ui::Rect{0, 0, 100, 30});
    titleLabel->setText("登录");
    titleLabel->setTextColor(ui::Color::rgb255(34, 34, 34));
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    navigationItem().setTitleView(titleLabel);

    const double width = view().width();
    loginTableHeaderView_ = AccountFormSupport::makeLogoHeader(width);
    buildFootView();
    tableView()->setTableHeaderView(loginTableHeaderView_);
    tableView()->setTableFooterView(loginTableFootView_);
}

void LoginViewController::buildFootView() {
    const double width = view().width();
    loginTableFootView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, 200});
    loginTableFootView_->setBackgroundColor(ui::Color::clear());

    loginButton_ =
        AccountFormSupport::makeFilledButton("登录", VelloraColor::themeYellowColor(), {15, 15, width - 30, 38});
    loginButton_->addAction(ui::ControlEvent::TouchUpInside, act(this, &LoginViewController::loginButtonAction));
    loginTableFootView_->addSubview(loginButton_);

    forgotPawButton_ = std::make_shared<ui::Button>();
    forgotPawButton_->setBackgroundColor(ui::Color::clear());
    forgotPawButton_->setTitle("忘记密码?");
    forgotPawButton_->titleLabel().setFont(ui::Font::systemFont(15));
    forgotPawButton_->setTitleColor(ui::Color::rgb255(128, 127, 127));
    // The width comes from the title's intrinsic size, so the title and font must be set before
    // this line. The top is 15 + 38 + 24 = 77, counted from the login button's frame.
    forgotPawButton_->setFrame(
        {loginButton_->left(), loginButton_->bottom() + 24, forgotPawButton_->intrinsicContentSize().width, 10});
    forgotPawButton_->addAction(ui::ControlEvent::TouchUpInside,
                                act(this, &LoginViewController::forgotPawButtonAction));
    loginTableFootView_->addSubview(forgotPawButton_);

    registerButton_ = AccountFormSupport::makeRegisterLink();
    // Lines the link's right edge up with the login button's and its top with the recovery
    // button's. With a width of 320 the login button ends at 305, so a link 100 wide starts at
    // 205.
    registerButton_->setFrame({loginButton_->right() - registerButton_->width(), forgotPawButton_->top(),
                               registerButton_->width(), registerButton_->height()});
    registerButton_->addAction(ui::ControlEvent::TouchUpInside, act(this, &LoginViewController::registerBtnAction));
    loginTableFootView_->addSubview(registerButton_);
}

// Both fields are set from the remembered values each time the table asks for a row, so a reload
// puts those values back over typed text. Reading the password can also trigger its move into the
// keychain.
ui::TableViewCellPtr LoginViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
    auto cell = formRowFor(tableView, indexPath);
    auto& field = cell->inputTextField();
    if (indexPath.row == 1) {
        field.setPlaceholder("密码");
        field.setReturnKeyType(ui::ReturnKeyType::Done);
        field.setSecureTextEntry(true);
        field.setText(LoginCredentials::storedPassword());
    } else {
        field.setPlaceholder("邮箱");
        field.setKeyboardType(ui::KeyboardType::EmailAddress);
        field.setText(LoginCredentials::rememberedEmail());
    }
    return cell;
}

// Called before the field takes the keyboard, so the form has already made room when editing
// starts.
bool LoginViewController::textFieldShouldBeginEditing(ui::TextField&) {
    makeRoomForKeyboard();
    return true;
}

// The guest login screen opens only when a guest row exists and carries a non-empty `user_id`. A
// missing row, a row without an id and a row whose id is "" all lead to the guest registration
// screen.
void LoginViewController::touristLoginAction() {
    UsageEvent::send("TouristLogin");
    const auto guest = vUserInfoDao().getVisitorUserInfo();
    ui::ViewControllerPtr next;
    if (guest && guest->user_id && !guest->user_id->empty())
        next = TouristLoginViewController::creatTouristLoginView();
    else
        next = TouristRegisterViewController::creatTouristRegisterView();
    if (auto* nav = navigationController()) nav->pushViewController(next, true);
}

// The keyboard is closed before the texts are read. The checked values are stored before the
// result is tested, so `userName_` and `userPaw_` also reflect a rejected attempt. The UserLogin
// event is sent after the test and therefore counts only attempts that go on to the service.
void LoginViewController::loginButtonAction() {
    textFieldResignFirstResponder();
    const auto form = AccountForm::check(inputTextWithIndexPathForRow(0), inputTextWithIndexPathForRow(1));
    userName_ = form.email;
    userPaw_ = form.password;
    if (!form.passed()) return userInteractionSolution(*form.message);
    UsageEvent::send("UserLogin");
    requestLoginWithUserName(form.email, form.password);
}

// The row's text is taken as it stands, without AccountForm::check, since the recovery form checks
// the address itself.
void LoginViewController::forgotPawButtonAction() {
    userName_ = inputTextWithIndexPathForRow(0);
    if (auto* nav = navigationController())
        nav->pushViewController(ForgotPasswordViewController::fotgotPasswordViewControllerWithEmail(userName_), true);
}

// Unlike the recovery form, registration gets no address from this screen.
void LoginViewController::registerBtnAction() {
    if (auto* nav = navigationController())
        nav->pushViewController(RegisterViewController::reisterViewControllerWithEmail(std::nullopt), true);
}

// `name` and `PassWord` are references that may be gone when the reply arrives, so the success
// step captures copies. The provider is held in `loginProvider_`, and another login replaces it.
void LoginViewController::requestLoginWithUserName(const std::string& name, const std::string& PassWord) {
    showProgressHUD();
    auto provider = std::make_shared<UserLoginProvider>();
    loginProvider_ = provider;
    fillAccountRequest(*provider, name, PassWord, false);

    // Every success step but the dismissal also runs when the user closed the screen meanwhile.
    provider->requestUserLoginHandler(
        completionFor(screencompletion::held(this),
                      screencompletion::keep(
                          [name, PassWord](const UserInfoEntity& user) {
                              // Credentials are replaced only here, after a success, so a rejected
                              // login leaves the remembered ones untouched. The notice comes after
                              // the session is saved, so that observers reading the session see
                              // the new user.
                              LoginCredentials::rememberEmail(name);
                              LoginCredentials::replacePassword(PassWord);
                              UserSession::saveUserInfoEntity(user);
                              foundation::NotificationCenter::defaultCenter().post(RefreshRecommendViewKey);
                          },
                          [finish = loginFinishBlock](const UserInfoEntity&) {
                              // The block is copied when the request is made; one set later does
                              // not apply to this reply. It is queued on the main run loop instead
                              // of being called inside the completion, and an empty block is
                              // skipped.
                              if (finish) foundation::RunLoop::main().post(finish);
                          }),
                      [](const auto& self, const UserInfoEntity&) { self->cancelButtonAction(); }));
}
