#pragma once
// The password change ("修改密码"), pushed by the profile page.
#include <memory>

#include "shell/ZRBaseTableViewController.h"

class UpdatePasswordViewController : public ZRBaseTableViewController {
public:
    static std::shared_ptr<UpdatePasswordViewController> createUpdatePasswordViewController();
    UpdatePasswordViewController();
    void viewWillAppear(bool animated) override;
};
