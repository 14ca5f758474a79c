#pragma once
// The navigation controller of each tab and of every screen presented in its own stack.
#include "platform/ui/NavigationController.h"

class ZRBaseNavigationViewController : public ui::NavigationController {
public:
    explicit ZRBaseNavigationViewController(ui::ViewControllerPtr root = nullptr);

    void viewDidLoad() override;
    // Runs once the view has loaded; nothing here (a hook for subclasses).
    virtual void layoutView() {}
};
