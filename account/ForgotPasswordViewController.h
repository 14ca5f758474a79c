#pragma once
// The password-recovery form ("忘记密码"), pushed by the login screen with the text of its e-mail
// row. For now it only keeps the address it was opened with.
#include <memory>
#include <optional>
#include <string>

#include "shell/ZRBaseTableViewController.h"

class ForgotPasswordViewController : public ZRBaseTableViewController {
public:
    static std::shared_ptr<ForgotPasswordViewController> fotgotPasswordViewControllerWithEmail(
        const std::optional<std::string>& email);

    // The address handed over.
    std::optional<std::string> eMail;

    void viewDidLoad() override;
};
