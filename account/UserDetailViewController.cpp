#include "account/UserDetailViewController.h"

#include "platform/ui/NavigationController.h"

std::shared_ptr<UserDetailViewController> UserDetailViewController::userDetailViewController() {
    return std::make_shared<UserDetailViewController>();
}

void UserDetailViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}
