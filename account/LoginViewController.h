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

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextField.h"
#include "shell/ZRBaseTableViewController.h"

class RegisterTableViewCell;
class UserLoginProvider;
class VisitorUserInfoDao;

class LoginViewController : public ZRBaseTableViewController, public ui::TextFieldDelegate {
public:
    static std::shared_ptr<LoginViewController> loginViewController();
    LoginViewController();
    ~LoginViewController() override;

    // Runs after a successful e-mail login, once the dismissal has begun.
    std::function<void()> loginFinishBlock;

    // Row icons, in row order ("icon_email", "icon_password").
    std::vector<ui::ImagePtr> titleArray;
    // The lower-cased e-mail of the last press of the login button (the forgot link: row 0 as typed).
    std::string userName;
    std::string userPaw;
    std::shared_ptr<UserLoginProvider> loginProvider;
    std::unique_ptr<VisitorUserInfoDao> vUserInfoDao;
    ui::ViewPtr loginTableHeaderView;
    ui::ViewPtr loginTableFootView;
    std::shared_ptr<ui::Button> loginButton;
    std::shared_ptr<ui::Button> forgotPawButton;
    std::shared_ptr<ui::Button> registerButton;

    const std::shared_ptr<ui::TableView>& loginTableView() const { return tableView(); }

    void viewDidLoad() override;
    ui::TableViewStyle tableViewStyle() const override { return ui::TableViewStyle::Grouped; }

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    // --- Actions ---
    void cancelButtonAction();
    void touristLoginAction();
    void loginButtonAction();
    void forgotPawButtonAction();
    void registerBtnAction();

    std::string inputTextWithIndexPathForRow(std::int64_t row);
    RegisterTableViewCell* getCurrentCellWithSection(std::int64_t section, std::int64_t indexRow);
    void textFieldResignFirstResponder();
    void requestLoginWithUserName(const std::string& name, const std::string& PassWord);
    void keyboardAnimations(double offset);

private:
    void buildFootView();
};
