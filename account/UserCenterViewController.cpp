#include "account/UserCenterViewController.h"
#include "platform/ui/WeakRef.h"

#include "account/LoginViewController.h"
#include "shell/UsageEvent.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRKeys.h"

namespace {
constexpr char kUserIdentifier[] = "UserCenterIdentifier";
}

void UserCenterViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    UsageEvent::send("UserCenter");
    userInfoEntity_ = getUserInfoEntity();
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.post(SETSHOWSTATUSBAR);
    refreshObserver_ = center.addObserver(RefreshUserCenterKey, [this](const foundation::Notification&) {
        refreshUserCenter();
    });
}

void UserCenterViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    reloadUser();
}

void UserCenterViewController::refreshUserCenter() {
    userInfoEntity_ = getUserInfoEntity();
    foundation::NotificationCenter::defaultCenter().post(RefreshRecommendViewKey);
    if (tableView()) tableView()->reloadData();
}

void UserCenterViewController::reloadUser() {
    userInfoEntity_ = getUserInfoEntity();
    if (tableView()) tableView()->reloadData();
}

std::int64_t UserCenterViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) { return 1; }

ui::TableViewCellPtr UserCenterViewController::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath&) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kUserIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kUserIdentifier);
    const bool signedIn = userInfoEntity_ && userInfoEntity_->user_id && !userInfoEntity_->user_id->empty();
    cell->textLabel().setText(signedIn ? userInfoEntity_->nickname.value_or("") : kSignInText);
    return cell;
}

void UserCenterViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (islogin()) presentLogin();
}

void UserCenterViewController::presentLogin() {
    auto login = LoginViewController::loginViewController();
    auto weak = ui::weakSelf(this);
    login->loginFinishBlock = [weak] {
        if (auto self = weak.lock()) self->reloadUser();
    };
    presentViewController(std::make_shared<ZRBaseNavigationViewController>(login), true);
}
