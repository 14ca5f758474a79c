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

#include "account/EmailFormViewController.h"
#include "platform/ui/Button.h"

class UserLoginProvider;

class GuestUpInfoViewController : public EmailFormViewController {
public:
    static std::shared_ptr<GuestUpInfoViewController> createGuestUpInfoView();
    GuestUpInfoViewController();
    ~GuestUpInfoViewController() override;

    const std::shared_ptr<ui::TableView>& guestUpInfoTableView() const { return tableView(); }

    void viewDidLoad() override;

    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool textFieldShouldBeginEditing(ui::TextField& field) override;

    void submitButtonAction();
    void registerBtnAction();

    void requestDataWithUserName(const std::string& name, const std::string& PassWord);

private:
    void submitForm() override { submitButtonAction(); }
    void buildHeaderView();
    void buildFootView();
    std::shared_ptr<UserLoginProvider> loginProvider_;
    ui::ViewPtr guestUpInfoHeaderView_;
    ui::ViewPtr guestUpInfoFootView_;
    std::shared_ptr<ui::Button> submitButton_;
    std::shared_ptr<ui::Button> registerButton_;
};
