#include "account/UpdatePasswordViewController.h"

#include "platform/ui/NavigationController.h"

std::shared_ptr<UpdatePasswordViewController> UpdatePasswordViewController::createUpdatePasswordViewController() {
    return std::make_shared<UpdatePasswordViewController>();
}

UpdatePasswordViewController::UpdatePasswordViewController() { setTitle("修改密码"); }

void UpdatePasswordViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}
