#include "account/UserCenterViewController.h"

#include "shell/UsageEvent.h"
#include "shell/ZRKeys.h"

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

void UserCenterViewController::refreshUserCenter() {
    userInfoEntity_ = getUserInfoEntity();
    foundation::NotificationCenter::defaultCenter().post(RefreshRecommendViewKey);
    if (tableView()) tableView()->reloadData();
}
