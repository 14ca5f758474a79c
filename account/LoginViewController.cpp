#include "account/LoginViewController.h"

std::shared_ptr<LoginViewController> LoginViewController::loginViewController() {
    return std::make_shared<LoginViewController>();
}
