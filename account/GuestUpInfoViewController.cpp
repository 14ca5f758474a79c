/*
 * Builds the form that binds a guest to an existing account and runs its sign-in. The base class
 * supplies the table, the rows and access to their text; this class adds an advice header, a
 * footer with two buttons, and the placeholders. A press on the submit button takes both texts
 * through AccountForm::check and, if they pass, on to requestDataWithUserName. The reply then goes
 * through GuestLogin::signIn, which the guest screens use as well, before the screen is dismissed.
 */
#include "account/GuestUpInfoViewController.h"

#include "account/AccountForm.h"
#include "account/AccountFormSupport.h"
#include "account/GuestLogin.h"
#include "account/RegisterTableViewCell.h"
#include "account/RegisterViewController.h"
#include "core/db/VisitorUserInfoDao.h"
#include "core/providers/UserLoginProvider.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Result.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/ScreenCompletion.h"
#include "shell/VelloraColor.h"

namespace {

// A label without text serves as a separator: only its background shows, so the frame's height is
// the line's thickness.
std::shared_ptr<ui::Label> lineLabel(const ui::Rect& frame) {
    auto line = std::make_shared<ui::Label>(frame);
    line->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    return line;
}

}  // namespace

GuestUpInfoViewController::GuestUpInfoViewController() = default;
GuestUpInfoViewController::~GuestUpInfoViewController() = default;

std::shared_ptr<GuestUpInfoViewController> GuestUpInfoViewController::createGuestUpInfoView() {
    return std::make_shared<GuestUpInfoViewController>();
}

// The base's viewDidLoad runs first because the table and view width used below come from it. Both
// builders must run before the table is given their views, which are null until then.
void GuestUpInfoViewController::viewDidLoad() {
    EmailFormViewController::viewDidLoad();
    setTitle("绑定账号");
    addCancelItem();
    buildHeaderView();
    buildFootView();
    tableView()->setTableHeaderView(guestUpInfoHeaderView_);
    tableView()->setTableFooterView(guestUpInfoFootView_);
}

// The texts are pinned to each other instead of getting fixed heights. The three gaps of 12 take
// 36 of the 137 points, which leaves 101 for both texts; longer wording needs a taller header.
void GuestUpInfoViewController::buildHeaderView() {
    const double width = view().width();
    guestUpInfoHeaderView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, 137});
    auto& header = *guestUpInfoHeaderView_;
    header.setBackgroundColor(ui::Color::clear());

    auto advice = std::make_shared<ui::Label>();
    advice->setFont(ui::Font::systemFont(13));
    advice->setTextColor(ui::Color::rgb255(153, 153, 153));
    advice->setNumberOfLines(0);
    advice->setText("建议您立即绑定维洛拉账号，即可在该平台同步关注的内容，更换设备或卸载App也可继续使用。");
    header.addSubview(advice);
    advice->pin().left(header, 15).right(header, 15).top(header, 12);

    auto warning = std::make_shared<ui::Label>();
    warning->setFont(ui::Font::systemFont(13));
    warning->setTextColor(ui::Color::rgb255(236, 105, 65));
    warning->setNumberOfLines(0);
    warning->setText("若跳过此步骤关注的内容，会丢失并无法找回。");
    header.addSubview(warning);
    warning->pin().left(header, 15).right(header, 15).below(*advice, 12).bottom(header, 12);

    // Placed at 137 + 0.5 = 137.5, just below the header's own bounds, so it relies on the header
    // not clipping its subviews.
    header.addSubview(lineLabel({0, header.height() + 0.5, width, 0.5}));
}

void GuestUpInfoViewController::buildFootView() {
    const double width = view().width();
    guestUpInfoFootView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, 200});
    guestUpInfoFootView_->setBackgroundColor(ui::Color::clear());

    guestUpInfoFootView_->addSubview(lineLabel({0, 0.5, width, 0.5}));

    submitButton_ =
        AccountFormSupport::makeFilledButton("确认绑定", VelloraColor::themeYellowColor(), {15, 15, width - 30, 38});
    submitButton_->addAction(ui::ControlEvent::TouchUpInside,
                             act(this, &GuestUpInfoViewController::submitButtonAction));
    guestUpInfoFootView_->addSubview(submitButton_);

    registerButton_ = AccountFormSupport::makeRegisterLink();
    // Centres the link 15 below the submit button. With a width of 320 and a link 100 wide, x is
    // (320 - 100) / 2 = 110 and y is 15 + 38 + 15 = 68. The link's own size is read here, so
    // makeRegisterLink has to have set it.
    registerButton_->setFrame({(width - registerButton_->width()) / 2, submitButton_->bottom() + 15,
                               registerButton_->width(), registerButton_->height()});
    registerButton_->addAction(ui::ControlEvent::TouchUpInside,
                               act(this, &GuestUpInfoViewController::registerBtnAction));
    guestUpInfoFootView_->addSubview(registerButton_);
}

ui::TableViewCellPtr GuestUpInfoViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
    // The base provides the row, and only what differs between the two is set here. Any row other
    // than 0 is treated as the password.
    auto cell = formRowFor(tableView, indexPath);
    auto& field = cell->inputTextField();
    if (indexPath.row == 0) {
        field.setPlaceholder("维洛拉账号");
        field.setKeyboardType(ui::KeyboardType::Default);
    } else {
        field.setPlaceholder("密码");
        field.setReturnKeyType(ui::ReturnKeyType::Done);
        field.setSecureTextEntry(true);
    }
    return cell;
}

// Room is made before editing starts; answering true then lets the field take the keyboard.
bool GuestUpInfoViewController::textFieldShouldBeginEditing(ui::TextField&) {
    makeRoomForKeyboard();
    return true;
}

// A failed check shows its message and sends nothing. `message` is dereferenced without a test, so
// AccountForm::check has to fill it for every form that does not pass. The request uses the values
// the check returned, not the row texts.
void GuestUpInfoViewController::submitButtonAction() {
    foundation::log("提交");
    textFieldResignFirstResponder();
    const auto form = AccountForm::check(inputTextWithIndexPathForRow(0), inputTextWithIndexPathForRow(1));
    if (!form.passed()) return userInteractionSolution(*form.message);
    requestDataWithUserName(form.email, form.password);
}

// No address is handed over, so the registration form does not take up what was typed here.
// Without a navigation controller the press does nothing.
void GuestUpInfoViewController::registerBtnAction() {
    if (auto* nav = navigationController())
        nav->pushViewController(RegisterViewController::reisterViewControllerWithEmail(std::nullopt), true);
}

// The final `true` given to fillAccountRequest sets this request apart from the login form's,
// which passes false to the same helper. A further call replaces the provider held in
// `loginProvider_`.
void GuestUpInfoViewController::requestDataWithUserName(const std::string& name, const std::string& PassWord) {
    showProgressHUD();
    auto provider = std::make_shared<UserLoginProvider>();
    loginProvider_ = provider;
    fillAccountRequest(*provider, name, PassWord, true);

    // The screen, held until the reply, keeps its guest table for the sign-in.
    provider->requestUserLoginHandler(completionFor(
        screencompletion::held(this), screencompletion::keep([dao = &vUserInfoDao()](const UserInfoEntity& user) {
            // CompleteInfo makes signIn write through visitorCompleteInfo, not through the insert
            // or the plain guest login.
            GuestLogin::signIn(*dao, GuestLogin::RowWrite::CompleteInfo, user);
        }),
        [](const auto& self, const UserInfoEntity&) { self->dismissViewControllerAnimated(true); }));
}
