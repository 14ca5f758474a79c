#pragma once
// The e-mail login screen, presented modally as the root of its own navigation controller.
#include <memory>

#include "shell/ZRBaseViewController.h"

class LoginViewController : public ZRBaseViewController {
public:
    static std::shared_ptr<LoginViewController> loginViewController();
};
