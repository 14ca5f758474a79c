#include "account/UserCenterViewController.h"

#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/SecondaryAnalytics.h"
#include "shell/ZRKeys.h"

void UserCenterViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    services::PrimaryAnalytics::shared().event("UserCenter");
    services::SecondaryAnalytics::shared().trackEvent("UserCenter");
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
