#pragma once
// Binding a guest account ("绑定账号"): a signed-in guest signs in with an e-mail account and asks
// the service to merge the device's guest account into it. Success overwrites the guest row with
// the returned record, stores it as the signed-in user, tells the home page to reload and closes
// the modal stack; the login form's remembered e-mail and password stay as they were.
//
// The request's completion keeps the screen until the reply.
#include <cstdint>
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

class GuestUpInfoViewController : public ZRBaseTableViewController, public ui::TextFieldDelegate {
public:
    static std::shared_ptr<GuestUpInfoViewController> createGuestUpInfoView();
    GuestUpInfoViewController();
    ~GuestUpInfoViewController() override;

    std::vector<ui::ImagePtr> titleArray;
    std::shared_ptr<UserLoginProvider> loginProvider;
    std::unique_ptr<VisitorUserInfoDao> vUserInfoDao;
    ui::ViewPtr guestUpInfoHeaderView;
    ui::ViewPtr guestUpInfoFootView;
    std::shared_ptr<ui::Button> submitButton;
    std::shared_ptr<ui::Button> registerButton;

    const std::shared_ptr<ui::TableView>& guestUpInfoTableView() const { return tableView(); }

    void viewDidLoad() override;

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    void cancelButtonAction();
    void submitButtonAction();
    void registerBtnAction();

    std::string inputTextWithIndexPathForRow(std::int64_t row);
    RegisterTableViewCell* getCurrentCellWithSection(std::int64_t section, std::int64_t indexRow);
    void textFieldResignFirstResponder();
    void requestDataWithUserName(const std::string& name, const std::string& PassWord);
    void keyboardAnimations(double offset);

private:
    void buildHeaderView();
    void buildFootView();
};
