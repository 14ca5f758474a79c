#pragma once
// The e-mail login screen, presented modally as the root of its own navigation controller: a
// logo, the e-mail and password rows, the login button and the forgot and register links; "取消"
// closes it and "游客登录" opens the guest screens. A successful login remembers the e-mail and
// the password, stores the user record, tells the home page to reload, closes the modal stack
// and then runs the optional finish block on the main run loop.
//
// The login request's completion keeps the screen until the reply: a success after "取消" still
// stores and posts everything.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/EmailFormViewController.h"
#include "platform/ui/Button.h"

class UserLoginProvider;

class LoginViewController : public EmailFormViewController {
public:
    static std::shared_ptr<LoginViewController> loginViewController();
    LoginViewController();
    ~LoginViewController() override;

    // Runs after a successful e-mail login, once the dismissal has begun.
    std::function<void()> loginFinishBlock;

    const std::shared_ptr<ui::TableView>& loginTableView() const { return tableView(); }

    void viewDidLoad() override;
    ui::TableViewStyle tableViewStyle() const override { return ui::TableViewStyle::Grouped; }

    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    bool textFieldShouldBeginEditing(ui::TextField& field) override;

    // --- Actions ---
    void touristLoginAction();
    void loginButtonAction();
    void forgotPawButtonAction();
    void registerBtnAction();

    void requestLoginWithUserName(const std::string& name, const std::string& PassWord);

private:
    void submitForm() override { loginButtonAction(); }
    void buildFootView();
    // The lower-cased e-mail of the last press of the login button (the forgot link: row 0 as typed).
    std::string userName_;
    std::string userPaw_;
    std::shared_ptr<UserLoginProvider> loginProvider_;
    ui::ViewPtr loginTableHeaderView_;
    ui::ViewPtr loginTableFootView_;
    std::shared_ptr<ui::Button> loginButton_;
    std::shared_ptr<ui::Button> forgotPawButton_;
    std::shared_ptr<ui::Button> registerButton_;
};
