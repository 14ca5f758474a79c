#pragma once
// The registered user's profile page, pushed by the personal centre with the tab bar hidden.
#include <memory>

#include "shell/ZRBaseTableViewController.h"

class UserDetailViewController : public ZRBaseTableViewController {
public:
    static std::shared_ptr<UserDetailViewController> userDetailViewController();
    // Shows the navigation bar, which the personal centre hides.
    void viewWillAppear(bool animated) override;
};
