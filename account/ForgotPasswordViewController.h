#pragma once
// The password-recovery form ("忘记密码"), pushed by the login screen with the text of its e-mail
// row: one row with the address and "下一步". The address is checked as typed (neither lower-cased
// nor trimmed) and sent; when the service knows it, it has mailed the reset link and the sent-mail
// screen is pushed; when it does not, the form offers to register with that address instead.
//
// The request's completion holds the screen weakly: a reply after the form was left does nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shell/ZRBaseTableViewController.h"

class LoginTableViewCell;
class UserForgotPasswordProvider;

class ForgotPasswordViewController : public ZRBaseTableViewController, public ui::TextFieldDelegate {
public:
    // The reuse identifier the form asks its table for.
    static constexpr const char* kReuseIdentifier = "cardIdentifierDefault";

    // `email` fills the row as handed over (none: empty).
    static std::shared_ptr<ForgotPasswordViewController> fotgotPasswordViewControllerWithEmail(
        const std::optional<std::string>& email);
    ForgotPasswordViewController();
    ~ForgotPasswordViewController() override;

    // First the address handed over, then the row's text at each press of "下一步".
    const std::optional<std::string>& eMail() const { return eMail_; }
    // The register offer: hidden and without height until the service says the address is unknown.
    const ui::ViewPtr& fgtRegisterView() const { return fgtRegisterView_; }
    const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }

    void viewDidLoad() override;
    ui::TableViewStyle tableViewStyle() const override { return ui::TableViewStyle::Grouped; }

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // Return only closes the keyboard.
    bool textFieldShouldReturn(ui::TextField& field) override;

    // "下一步": checks the address and asks the service.
    void nextButtonAction();
    // The offer's button: registers with the address of the last attempt.
    void registerBtnAction();
    void gotoSendEmailViewController();
    // The current text of the field in row `row` of section 0 ("" when the row is not on show).
    std::string inputTextWithIndexPathForRow(std::int64_t row);
    void requestData();

private:
    void buildFootView();
    LoginTableViewCell* formRow(std::int64_t row) const;
    // Shows the offer with the next button under it, or hides it with the button at the top.
    void showRegisterOffer(bool show);
    std::optional<std::string> eMail_;
    // The row titles ("邮箱:").
    std::vector<std::string> titleArray_;
    // The request of the last press of "下一步".
    std::shared_ptr<UserForgotPasswordProvider> forgotPawProvider_;
    ui::ViewPtr forgotPawTableFootView_;
    ui::ViewPtr fgtRegisterView_;
    std::shared_ptr<ui::Label> unRegisterLabel_;
    std::shared_ptr<ui::Button> registerButton_;
    std::shared_ptr<ui::Button> nextButton_;
};
