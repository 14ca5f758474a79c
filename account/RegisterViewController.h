#pragma once
// The registration screen ("注册"), pushed onto a modal stack that another account screen opened:
// the logo, the e-mail and password rows, the terms line and the register button ("注册并绑定"
// when the stored record allows merging the device's guest account). A successful registration
// stores the record, remembers the e-mail, closes the modal stack and posts RegisterFinishKey;
// the remembered password and the guest row stay as they were.
//
// The request's completion keeps the screen until the reply.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/EmailFormViewController.h"
#include "platform/ui/Button.h"

class UserRegisterProvider;
class ZRLabel;

class RegisterViewController : public EmailFormViewController {
public:
    // `email` fills the e-mail row as handed over (none: empty).
    static std::shared_ptr<RegisterViewController> reisterViewControllerWithEmail(
        const std::optional<std::string>& email);
    RegisterViewController();
    ~RegisterViewController() override;

    const std::shared_ptr<ui::TableView>& registerTableView() const { return tableView(); }

    void viewDidLoad() override;
    ui::TableViewStyle tableViewStyle() const override { return ui::TableViewStyle::Grouped; }

    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void registerButtonAction();
    void gotoTermsWebView();
    void jumpUsers();

    void requestRegisterUserWithUserName(const std::string& name, const std::string& Password);

private:
    void submitForm() override { registerButtonAction(); }
    void buildFootView();
    void openPage(const char* event, const std::string& address, const char* title);
    // First the e-mail handed over; at each press of the button, row 0 lower-cased.
    std::optional<std::string> userName_;
    std::string userPaw_;
    std::shared_ptr<UserRegisterProvider> registerProvider_;
    ui::ViewPtr registerTableHeaderView_;
    ui::ViewPtr registerTableFootView_;
    std::shared_ptr<ZRLabel> termsLabel_;
    std::shared_ptr<ui::Button> registerButton_;
};
