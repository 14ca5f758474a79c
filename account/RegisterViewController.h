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

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextField.h"
#include "shell/ZRBaseTableViewController.h"

class RegisterTableViewCell;
class UserRegisterProvider;
class VisitorUserInfoDao;
class ZRLabel;

class RegisterViewController : public ZRBaseTableViewController, public ui::TextFieldDelegate {
public:
    // `email` fills the e-mail row as handed over (none: empty).
    static std::shared_ptr<RegisterViewController> reisterViewControllerWithEmail(
        const std::optional<std::string>& email);
    RegisterViewController();
    ~RegisterViewController() override;

    // First the e-mail handed over; at each press of the button, row 0 lower-cased.
    std::optional<std::string> userName;
    std::string userPaw;
    std::vector<ui::ImagePtr> titleArray;
    std::shared_ptr<UserRegisterProvider> registerProvider;
    std::unique_ptr<VisitorUserInfoDao> vUserInfoDao;
    ui::ViewPtr registerTableHeaderView;
    ui::ViewPtr registerTableFootView;
    std::shared_ptr<ZRLabel> termsLabel;
    std::shared_ptr<ui::Button> registerButton;

    const std::shared_ptr<ui::TableView>& registerTableView() const { return tableView(); }

    void viewDidLoad() override;
    ui::TableViewStyle tableViewStyle() const override { return ui::TableViewStyle::Grouped; }

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    void registerButtonAction();
    void gotoTermsWebView();
    void jumpUsers();

    std::string inputTextWithIndexPathForRow(std::int64_t row);
    RegisterTableViewCell* getCurrentCellWithSection(std::int64_t section, std::int64_t indexRow);
    void textFieldResignFirstResponder();
    void requestRegisterUserWithUserName(const std::string& name, const std::string& Password);

private:
    void buildFootView();
    void openPage(const char* event, const std::string& address, const char* title);
};
