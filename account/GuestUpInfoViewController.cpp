#include "account/GuestUpInfoViewController.h"

#include "account/AccountForm.h"
#include "account/AccountFormSupport.h"
#include "account/GuestLogin.h"
#include "account/RegisterTableViewCell.h"
#include "account/RegisterViewController.h"
#include "core/db/VisitorUserInfoDao.h"
#include "core/providers/UserLoginProvider.h"
#include "platform/foundation/Log.h"
#include "platform/ui/WeakRef.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/VelloraColor.h"

using AccountFormSupport::Held;

namespace {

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

void GuestUpInfoViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    setTitle("绑定账号");
    titleArray = {ui::Image::named("icon_email"), ui::Image::named("icon_password")};
    auto weak = ui::weakSelf(this);
    auto cancel = ui::BarButtonItem::withTitle("取消", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto self = weak.lock()) self->cancelButtonAction();
    });
    cancel->setTintColor(ui::Color::rgb255(153, 153, 153));
    navigationItem().setLeftBarButtonItem(cancel);
    buildHeaderView();
    buildFootView();
    tableView()->setTableHeaderView(guestUpInfoHeaderView);
    tableView()->setTableFooterView(guestUpInfoFootView);
    vUserInfoDao = std::make_unique<VisitorUserInfoDao>();
}

void GuestUpInfoViewController::buildHeaderView() {
    const double width = view().width();
    guestUpInfoHeaderView = std::make_shared<ui::View>(ui::Rect{0, 0, width, 137});
    auto& header = *guestUpInfoHeaderView;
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

    header.addSubview(lineLabel({0, header.height() + 0.5, width, 0.5}));
}

void GuestUpInfoViewController::buildFootView() {
    const double width = view().width();
    guestUpInfoFootView = std::make_shared<ui::View>(ui::Rect{0, 0, width, 200});
    guestUpInfoFootView->setBackgroundColor(ui::Color::clear());
    auto weak = ui::weakSelf(this);
    auto act = [weak](void (GuestUpInfoViewController::*action)()) {
        return [weak, action](ui::Control&) {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };

    guestUpInfoFootView->addSubview(lineLabel({0, 0.5, width, 0.5}));

    submitButton =
        AccountFormSupport::makeFilledButton("确认绑定", VelloraColor::themeYellowColor(), {15, 15, width - 30, 38});
    submitButton->addAction(ui::ControlEvent::TouchUpInside, act(&GuestUpInfoViewController::submitButtonAction));
    guestUpInfoFootView->addSubview(submitButton);

    registerButton = AccountFormSupport::makeRegisterLink();
    registerButton->setFrame({(width - registerButton->width()) / 2, submitButton->bottom() + 15,
                              registerButton->width(), registerButton->height()});
    registerButton->addAction(ui::ControlEvent::TouchUpInside, act(&GuestUpInfoViewController::registerBtnAction));
    guestUpInfoFootView->addSubview(registerButton);
}

std::int64_t GuestUpInfoViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(titleArray.size());
}

ui::TableViewCellPtr GuestUpInfoViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
    const ui::WeakRef<ui::TextFieldDelegate> delegate(ui::weakSelf(this));
    auto cell = AccountFormSupport::dequeueFormRow(tableView, indexPath, delegate,
                                                   titleArray.at(static_cast<std::size_t>(indexPath.row)));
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

bool GuestUpInfoViewController::textFieldShouldBeginEditing(ui::TextField&) {
    keyboardAnimations(100);
    return true;
}

bool GuestUpInfoViewController::textFieldShouldReturn(ui::TextField& field) {
    AccountFormSupport::returnPressed(*tableView(), field, [this] { submitButtonAction(); });
    return true;
}

void GuestUpInfoViewController::cancelButtonAction() { dismissViewControllerAnimated(true); }

void GuestUpInfoViewController::submitButtonAction() {
    foundation::log("提交");
    textFieldResignFirstResponder();
    const auto form = AccountForm::check(inputTextWithIndexPathForRow(0), inputTextWithIndexPathForRow(1));
    if (!form.passed()) return userInteractionSolution(*form.message);
    requestDataWithUserName(form.email, form.password);
}

void GuestUpInfoViewController::registerBtnAction() {
    if (auto* nav = navigationController())
        nav->pushViewController(RegisterViewController::reisterViewControllerWithEmail(std::nullopt), true);
}

std::string GuestUpInfoViewController::inputTextWithIndexPathForRow(std::int64_t row) {
    return AccountFormSupport::fieldText(*tableView(), row);
}

RegisterTableViewCell* GuestUpInfoViewController::getCurrentCellWithSection(std::int64_t section,
                                                                            std::int64_t indexRow) {
    return AccountFormSupport::formRow(*tableView(), section, indexRow);
}

void GuestUpInfoViewController::textFieldResignFirstResponder() { AccountFormSupport::resignFields(*tableView()); }

void GuestUpInfoViewController::keyboardAnimations(double offset) {
    AccountFormSupport::scrollTable(*tableView(), offset);
}

void GuestUpInfoViewController::requestDataWithUserName(const std::string& name, const std::string& PassWord) {
    showProgressHUD();
    const auto guest = vUserInfoDao->getVisitorUserInfo();
    auto provider = std::make_shared<UserLoginProvider>();
    loginProvider = provider;
    provider->login_name = name;
    provider->setPassword(PassWord);
    provider->binding_now = true;
    if (guest) provider->guest_id = guest->user_id;

    Held<GuestUpInfoViewController> held(std::static_pointer_cast<GuestUpInfoViewController>(shared_from_this()));
    provider->requestUserLoginHandler([held](std::optional<UserInfoEntity> result, foundation::OptionalError error) {
        auto self = held.take();
        if (!self) return;
        self->hideProgressHUD();
        if (error) return self->defaultFailedSolution(*error);
        GuestLogin::signIn(*self->vUserInfoDao, GuestLogin::RowWrite::CompleteInfo, result.value_or(UserInfoEntity{}));
        self->dismissViewControllerAnimated(true);
    });
}
