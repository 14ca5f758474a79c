#include "account/ForgotPasswordViewController.h"

std::shared_ptr<ForgotPasswordViewController> ForgotPasswordViewController::fotgotPasswordViewControllerWithEmail(
    const std::optional<std::string>& email) {
    auto controller = std::make_shared<ForgotPasswordViewController>();
    controller->eMail = email;
    return controller;
}

void ForgotPasswordViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    setTitle("忘记密码");
}
